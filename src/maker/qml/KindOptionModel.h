#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The question kinds the editor's picker offers, a row each: the kind's word in the quiz file and its label.
class KindOptionModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The quiz editor's offers hold one.")

public:
    enum Role { ValueRole = Qt::UserRole + 1, LabelRole };
    Q_ENUM(Role)

    struct Option
    {
        QString value;
        QString label;
    };

    explicit KindOptionModel(QList<Option> options, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<Option> &options() const { return m_options; }

private:
    QList<Option> m_options;
};
