/*
 * Turns tags and a selection into chip colours and serves them to QML as a list model. The free
 * functions keep no state, and data() works out a row's look through them on each read, so no
 * selected flag is stored per row. Taps and ids set from outside end in setSelected(), the one
 * place that writes m_selected. setTags() replaces the rows without touching the selection, so the
 * selected tag may have no row.
 */
#include "TagChips.h"

#include "Json.h"
#include "Preferences.h"

#include <QCoreApplication>

#include <algorithm>

namespace {

const QString white = QStringLiteral("#ffffff");
constexpr double unselectedFillOpacity = 0.18;

} // namespace

namespace TagChips {

Look chip(const QuizTag &tag, bool selected)
{
    if (selected)
        return {tag.color(), 1.0, white};
    return {tag.color(), unselectedFillOpacity, tag.color()};
}

QString labelColor(const QuizTag &tag, bool selected)
{
    return selected ? white : tag.color();
}

bool isSelected(const QuizTag &chip, const std::optional<QuizTag> &selected)
{
    return selected && selected->id == chip.id;
}

std::optional<QuizTag> afterTap(const QuizTag &chip, const std::optional<QuizTag> &selected)
{
    if (isSelected(chip, selected))
        return std::nullopt;
    return chip;
}

} // namespace TagChips

TagFilterBarModel::TagFilterBarModel(QObject *parent) : QAbstractListModel(parent) {}

int TagFilterBarModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tags.size());
}

QVariant TagFilterBarModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuizTag &tag = m_tags.at(index.row());
    const bool selected = TagChips::isSelected(tag, m_selected);
    switch (role) {
    case IdRole: return Json::uuidText(tag.id);
    case Qt::DisplayRole:
    case NameRole: return tag.name;
    case ColorIndexRole: return tag.colorIndex;
    case ColorRole: return tag.color();
    case SelectedRole: return selected;
    case FillOpacityRole: return TagChips::chip(tag, selected).fillOpacity;
    case TextColorRole: return TagChips::chip(tag, selected).text;
    default: return {};
    }
}

QHash<int, QByteArray> TagFilterBarModel::roleNames() const
{
    return {{IdRole, "tagId"},         {NameRole, "name"},         {ColorIndexRole, "colorIndex"},
            {ColorRole, "color"},      {SelectedRole, "selected"}, {FillOpacityRole, "fillOpacity"},
            {TextColorRole, "textColor"}};
}

void TagFilterBarModel::setTags(const QList<QuizTag> &tags)
{
    // Ids, names, colours and order all count here, so a rename or a new order resets the rows,
    // while an equal list leaves the views alone.
    if (m_tags == tags)
        return;
    const bool wasEmpty = m_tags.isEmpty();
    beginResetModel();
    m_tags = tags;
    endResetModel();
    // The empty property changes when the list goes from 0 to 1 tag, not from 1 to 2.
    if (wasEmpty != m_tags.isEmpty())
        emit tagsChanged();
}

void TagFilterBarModel::setSelected(const std::optional<QuizTag> &tag)
{
    if (m_selected == tag)
        return;
    // Rows match by id, so a record that differs only in name or colour repaints no row, though
    // selectedChanged() still goes out. Comparing has_value() first keeps both dereferences valid.
    const bool sameId = m_selected.has_value() == tag.has_value() && (!tag || m_selected->id == tag->id);
    m_selected = tag;
    if (!sameId)
        selectedRowsChanged();
    emit selectedChanged();
}

QString TagFilterBarModel::selectedTagId() const
{
    return m_selected ? Json::uuidText(m_selected->id) : QString();
}

void TagFilterBarModel::setSelectedTagId(const QString &id)
{
    const QUuid uuid = QUuid::fromString(id);
    if (id.isEmpty() || uuid.isNull()) {
        setSelected(std::nullopt);
        return;
    }
    // The same id keeps the record already held, even if m_tags has another name for it.
    if (m_selected && m_selected->id == uuid)
        return;
    for (const QuizTag &tag : std::as_const(m_tags))
        if (tag.id == uuid) {
            setSelected(tag);
            return;
        }
    // No row has this id. If a later setTags() brings one, it shows as selected, because the match
    // is by id.
    setSelected(QuizTag{uuid, QString(), 0});
}

void TagFilterBarModel::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    emit collapsedChanged();
}

void TagFilterBarModel::tapAll()
{
    setSelected(std::nullopt);
}

void TagFilterBarModel::tapTag(int row)
{
    if (row < 0 || row >= m_tags.size())
        return;
    setSelected(TagChips::afterTap(m_tags.at(row), m_selected));
}

void TagFilterBarModel::selectedRowsChanged()
{
    // An empty list has no last row to name in the signal.
    if (!m_tags.isEmpty())
        emit dataChanged(index(0), index(int(m_tags.size()) - 1), {SelectedRole, FillOpacityRole, TextColorRole});
}


#include "moc_TagChips.cpp"
