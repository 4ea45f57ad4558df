/*
 * Shows one draft's further correct answers as list rows, with m_texts as the model's own copy of
 * them. The question list and the draft id together pick the draft; setting either, or a change
 * signal from the list, runs sync, which reports just the rows that differ. Edits go to the
 * question list first: add and setText leave m_texts alone and rely on sync to bring the result
 * back, while remove takes its row out itself.
 */
#include "CorrectAnswerFields.h"

#include "DraftQuestionList.h"

#include <QUuid>

CorrectAnswerFields::CorrectAnswerFields(QObject *parent) : QAbstractListModel(parent)
{
    // A text replaced in place keeps the count, so dataChanged needs no connection here.
    connect(this, &QAbstractItemModel::rowsInserted, this, &CorrectAnswerFields::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &CorrectAnswerFields::countChanged);
}

int CorrectAnswerFields::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_texts.size());
}

QVariant CorrectAnswerFields::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || role != TextRole)
        return {};
    return m_texts.at(index.row());
}

QHash<int, QByteArray> CorrectAnswerFields::roleNames() const
{
    return {{TextRole, "text"}};
}

void CorrectAnswerFields::setQuestions(DraftQuestionList *questions)
{
    if (m_questions == questions)
        return;
    // Otherwise the former list would go on triggering sync.
    if (m_questions)
        disconnect(m_questions, nullptr, this, nullptr);
    m_questions = questions;
    if (questions) {
        // Any change of the list may change the draft or take it away; rows that stay equal change nothing.
        connect(questions, &DraftQuestionList::draftsChanged, this, &CorrectAnswerFields::sync);
        connect(questions, &QAbstractItemModel::modelReset, this, &CorrectAnswerFields::sync);
    }
    emit questionsChanged();
    sync();
}

void CorrectAnswerFields::setDraftId(const QString &id)
{
    if (m_draftId == id)
        return;
    m_draftId = id;
    emit draftIdChanged();
    sync();
}

// Looked up on each call, so a question that has moved is still found; a negative row means no
// draft.
int CorrectAnswerFields::draftRow() const
{
    return m_questions && !m_draftId.isEmpty() ? m_questions->indexOf(QUuid::fromString(m_draftId)) : -1;
}

QStringList CorrectAnswerFields::draftTexts() const
{
    const int row = draftRow();
    return row < 0 ? QStringList() : m_questions->drafts().at(row).moreCorrectAnswers;
}

bool CorrectAnswerFields::add()
{
    const int row = draftRow();
    return row >= 0 && m_questions->addCorrectAnswer(row);
}

bool CorrectAnswerFields::setText(int index, const QString &text)
{
    const int row = draftRow();
    return row >= 0 && m_questions->setCorrectAnswerAt(row, index, text);
}

bool CorrectAnswerFields::remove(int index)
{
    // If the rows lag behind the draft, the index could name another answer, so nothing is
    // removed.
    const int row = draftRow();
    if (row < 0 || index < 0 || index >= m_texts.size() || m_texts != draftTexts())
        return false;
    // The row asked for goes, not the last of several equal texts the comparison would find.
    beginRemoveRows(QModelIndex(), index, index);
    m_texts.removeAt(index);
    endRemoveRows();
    // Comes after the row has gone, so a sync it sets off finds equal texts and emits nothing.
    return m_questions->removeCorrectAnswerAt(row, index);
}

void CorrectAnswerFields::sync()
{
    const QStringList texts = draftTexts();
    if (texts == m_texts)
        return;
    const qsizetype shorter = std::min(texts.size(), m_texts.size());
    qsizetype head = 0;
    while (head < shorter && texts.at(head) == m_texts.at(head))
        ++head;
    // The tail stops where the head ended: from "a", "a" to "a", head is 1 and tail stays 0, so no
    // row counts twice.
    qsizetype tail = 0;
    while (tail < shorter - head && texts.at(texts.size() - 1 - tail) == m_texts.at(m_texts.size() - 1 - tail))
        ++tail;
    // Rows head .. old end - tail become rows head .. new end - tail: changed in place as far as both reach.
    const qsizetype oldEnd = m_texts.size() - tail;
    const qsizetype newEnd = texts.size() - tail;
    // From a, b, c, d to a, x, d: head and tail are 1, oldEnd 3, newEnd 2, changedEnd 2; row 1
    // becomes x and row 2 is removed.
    const qsizetype changedEnd = head + std::min(oldEnd - head, newEnd - head);
    for (qsizetype i = head; i < changedEnd; ++i)
        m_texts[i] = texts.at(i);
    if (changedEnd > head)
        emit dataChanged(index(int(head)), index(int(changedEnd - 1)), {TextRole});
    if (oldEnd > changedEnd) {
        beginRemoveRows(QModelIndex(), int(changedEnd), int(oldEnd - 1));
        m_texts.remove(changedEnd, oldEnd - changedEnd);
        endRemoveRows();
    } else if (newEnd > changedEnd) {
        beginInsertRows(QModelIndex(), int(changedEnd), int(newEnd - 1));
        for (qsizetype i = changedEnd; i < newEnd; ++i)
            m_texts.insert(i, texts.at(i));
        endInsertRows();
    }
}
