#pragma once

#include "CardAppearance.h"

#include <QAbstractListModel>
#include <QString>

// One row of the customise panel for one quiz file: the thirteen swatches of its first or second colour,
// or its symbol cells. The stored choice is marked (no swatch when no usable colour is stored; the first
// cell when no usable symbol is); choose() stores a position. Follows the store, so a change made
// elsewhere moves the mark too.
class CardChoiceModel : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(Choice choice READ choice WRITE setChoice NOTIFY choiceChanged)
    Q_PROPERTY(QString file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(int markedIndex READ markedIndex NOTIFY markedIndexChanged)

public:
    enum class Choice { FirstColor, SecondColor, Symbol };
    Q_ENUM(Choice)
    enum Role { ColorRole = Qt::UserRole + 1, SymbolNameRole, CustomSymbolRole, MarkedRole };

    explicit CardChoiceModel(QObject *parent = nullptr);
    CardChoiceModel(Preferences &prefs, QObject *parent = nullptr);

    Choice choice() const { return m_choice; }
    void setChoice(Choice choice);
    QString file() const { return m_file; }
    void setFile(const QString &file);
    // -1 when no row is marked.
    int markedIndex() const { return m_marked; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Stores the row's position for the file; choosing the marked row again stores it again.
    Q_INVOKABLE void choose(int row);

signals:
    void choiceChanged();
    void fileChanged();
    void markedIndexChanged();

private:
    void rebuild();
    void updateMark();
    void onPreferenceChanged(const QString &key);

    Preferences &m_prefs;
    CardAppearance m_cards;
    Choice m_choice = Choice::FirstColor;
    QString m_file;
    QList<QColor> m_palette;
    QList<CardSymbol> m_symbols;
    int m_marked = -1;
};
