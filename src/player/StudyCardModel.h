#pragma once

#include "QuizDocument.h"

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

// One card of study mode: the question's key, its study texts, picture and clip.
struct StudyCard
{
    QString key;
    QString question;
    QString answer;
    // A local file URL, empty when the quiz has no readable picture for the question.
    QString imageUrl;
    std::optional<QuestionMedia> media;

    bool operator==(const StudyCard &) const = default;
};

// Study mode's cards as rows for the list and the flashcards; a card turned to its answer face reads as
// flipped.
class StudyCardModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { KeyRole = Qt::UserRole + 1, QuestionRole, AnswerRole, ImageUrlRole, HasMediaRole, MediaRole, FlippedRole };
    Q_ENUM(Role)

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<StudyCard> &rows() const { return m_rows; }
    void setRows(const QList<StudyCard> &rows);
    // The keys of the cards turned over, kept across reloads.
    void setFlippedKeys(const QSet<QString> &keys);

private:
    QList<StudyCard> m_rows;
    QSet<QString> m_flipped;
};
