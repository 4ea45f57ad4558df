#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

// One card of the results screen: an answered question, or one the countdown cut off.
struct ReviewCard
{
    int position = 0; // from 0, answered ones first
    QString question;
    QString userAnswer;
    QString correctAnswers; // joined with ", "
    bool isCorrect = false;
    bool unanswered = false;

    bool operator==(const ReviewCard &) const = default;
};

class ReviewCardModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        PositionRole = Qt::UserRole + 1,
        QuestionRole,
        UserAnswerRole,
        CorrectAnswersRole,
        IsCorrectRole,
        UnansweredRole
    };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ReviewCard> &rows() const { return m_rows; }
    void setRows(const QList<ReviewCard> &rows);

private:
    QList<ReviewCard> m_rows;
};
