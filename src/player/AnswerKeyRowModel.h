#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// One question of the teacher's answer key as the screen lists it.
struct AnswerKeyRow
{
    int number = 0; // from 1, in the key's order
    QString question;
    QString answer;
    bool isCode = false;
    // Empty when the question has no grader notes to show.
    QString graderLogic;

    bool operator==(const AnswerKeyRow &) const = default;
};

class AnswerKeyRowModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { NumberRole = Qt::UserRole + 1, QuestionRole, AnswerRole, IsCodeRole, GraderLogicRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<AnswerKeyRow> &rows() const { return m_rows; }
    void setRows(const QList<AnswerKeyRow> &rows);

private:
    QList<AnswerKeyRow> m_rows;
};
