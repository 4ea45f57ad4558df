#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

// A fixed list of choices for the builder's panels (themes, swatches, fonts, corners, timers, play
// options, local files), each knowing whether it is the selected one. The owner calls refresh() when
// the options change, and only rows whose selection changed are announced.
class WebBuilderChoiceModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)

public:
    struct Choice
    {
        QString label;
        QVariant value;
        QString icon;
        QColor color;  // a swatch, or a theme's background
        QColor color2; // a theme's text
        QColor color3; // a theme's accent
    };
    enum Role { LabelRole = Qt::UserRole + 1, ValueRole, IconRole, ColorRole, Color2Role, Color3Role, SelectedRole };

    explicit WebBuilderChoiceModel(QObject *parent = nullptr);

    void setChoices(const QList<Choice> &choices);
    void setSelectedTest(std::function<bool(const Choice &)> test);
    void refresh();

    const QList<Choice> &choices() const { return m_choices; }
    bool isSelected(int row) const { return row >= 0 && row < m_selected.size() && m_selected[row]; }
    Q_INVOKABLE QVariant valueAt(int row) const;
    Q_INVOKABLE QString labelAt(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    QList<Choice> m_choices;
    QList<bool> m_selected;
    std::function<bool(const Choice &)> m_test;
};
