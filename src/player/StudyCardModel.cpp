/*
 * Serves study cards to the view and keeps which of them are flipped. The flipped state is a set
 * of card keys beside the rows, so the two setters work independently and turning a card needs no
 * reset.
 */
#include "StudyCardModel.h"

int StudyCardModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant StudyCardModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const StudyCard &card = m_rows[index.row()];
    switch (role) {
    case KeyRole: return card.key;
    case QuestionRole: return card.question;
    case AnswerRole: return card.answer;
    case ImageUrlRole: return card.imageUrl;
    case HasMediaRole: return card.media.has_value();
    // A card without media still yields a default QuestionMedia, so HasMediaRole is what tells
    // them apart.
    case MediaRole: return QVariant::fromValue(card.media.value_or(QuestionMedia()));
    // Looked up by key, not row, so a flipped card stays flipped when setRows moves it.
    case FlippedRole: return m_flipped.contains(card.key);
    }
    return {};
}

QHash<int, QByteArray> StudyCardModel::roleNames() const
{
    return {{KeyRole, "key"}, {QuestionRole, "question"}, {AnswerRole, "answer"}, {ImageUrlRole, "imageUrl"},
            {HasMediaRole, "hasMedia"}, {MediaRole, "media"}, {FlippedRole, "flipped"}};
}

void StudyCardModel::setRows(const QList<StudyCard> &rows)
{
    // The deck hears of every reload; the same cards again keep their delegates and the page shown.
    if (rows == m_rows)
        return;
    beginResetModel();
    m_rows = rows;
    endResetModel();
}

void StudyCardModel::setFlippedKeys(const QSet<QString> &keys)
{
    if (keys == m_flipped)
        return;
    m_flipped = keys;
    // Names FlippedRole alone so delegates reread just that. With no rows the last index would be
    // -1, hence the test.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {FlippedRole});
}

#include "moc_StudyCardModel.cpp"
