/*
 * Backs the tag sheets with list models that share one base, which holds the rows, the new-tag
 * field and the last error. Rows come only from reloadTags(), and subclasses decide through
 * isChecked() which are ticked. The picker changes ticks in memory until done(), the file's chips
 * follow the preferences' change signal, and the manager writes at once and then reloads. Store
 * results go through report(), so a success clears an earlier error. Ticks must be updated before
 * the rows are reset or signalled, since views then read them back through data().
 */
#include "TagSheets.h"

#include "Json.h"
#include "TagChips.h"
#include "Preferences.h"
#include "TextOrder.h"

#include <algorithm>

TagListModel::TagListModel(QObject *parent) : QAbstractListModel(parent), m_prefs(Preferences::shared()) {}

int TagListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tags.size());
}

QVariant TagListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QuizTag &tag = m_tags.at(index.row());
    switch (role) {
    case IdRole: return Json::uuidText(tag.id);
    case Qt::DisplayRole:
    case NameRole: return tag.name;
    case ColorIndexRole: return tag.colorIndex;
    case ColorRole: return tag.color();
    case CheckedRole: return isChecked(tag);
    // A ticked row gets opacity 1.0 and white text, an unticked one 0.18 and text in the tag's own
    // colour.
    case FillOpacityRole: return TagChips::chip(tag, isChecked(tag)).fillOpacity;
    case TextColorRole: return TagChips::chip(tag, isChecked(tag)).text;
    default: return {};
    }
}

QHash<int, QByteArray> TagListModel::roleNames() const
{
    return {{IdRole, "tagId"}, {NameRole, "name"}, {ColorIndexRole, "colorIndex"}, {ColorRole, "color"},
            {CheckedRole, "checked"}, {FillOpacityRole, "fillOpacity"}, {TextColorRole, "textColor"}};
}

void TagListModel::setNewTagName(const QString &name)
{
    if (m_newTagName == name)
        return;
    m_newTagName = name;
    emit newTagNameChanged();
}

bool TagListModel::canAdd() const
{
    return trimmedNewTagName().has_value();
}

std::optional<QString> TagListModel::trimmedNewTagName() const
{
    const QString trimmed = TextOrder::trimWhitespaceAndNewlines(m_newTagName);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

void TagListModel::reloadTags()
{
    // Taken before the reset, so that tagsChanged() goes out only when the list becomes empty or
    // stops being so.
    const bool wasEmpty = m_tags.isEmpty();
    beginResetModel();
    m_tags = QuizTagStore::allTags(m_prefs);
    endResetModel();
    if (wasEmpty != m_tags.isEmpty())
        emit tagsChanged();
}

void TagListModel::checkedChanged()
{
    if (!m_tags.isEmpty())
        emit dataChanged(index(0), index(int(m_tags.size()) - 1), {CheckedRole, FillOpacityRole, TextColorRole});
}

bool TagListModel::report(const Result<void> &result)
{
    const QString error = result ? QString() : result.error();
    // The same refusal twice in a row signals once.
    if (m_error != error) {
        m_error = error;
        emit errorChanged();
    }
    return result.ok();
}

TagPickerModel::TagPickerModel(QObject *parent) : TagListModel(parent)
{
    load();
}

TagPickerModel::TagPickerModel(const QString &file, QObject *parent) : TagListModel(parent), m_file(file)
{
    load();
}

void TagPickerModel::setFile(const QString &file)
{
    if (m_file == file)
        return;
    m_file = file;
    load();
    emit fileChanged();
}

void TagPickerModel::load()
{
    const QList<QUuid> ids = m_file.isEmpty() ? QList<QUuid>{} : QuizTagStore::tagIDs(prefs(), m_file);
    // The set folds repeated stored ids into one tick. It is filled before reloadTags(), whose
    // reset makes the views ask for the ticks.
    m_assigned = QSet<QUuid>(ids.begin(), ids.end());
    setNewTagName(QString());
    report(Result<void>());
    reloadTags();
}

void TagPickerModel::toggle(int row)
{
    if (row < 0 || row >= tags().size())
        return;
    const QUuid id = tags().at(row).id;
    // QSet::remove() returns false when the id was not in the set, which means the row was
    // unticked and now gets its tick.
    if (!m_assigned.remove(id))
        m_assigned.insert(id);
    emit dataChanged(index(row), index(row), {CheckedRole});
}

void TagPickerModel::add()
{
    const std::optional<QString> name = trimmedNewTagName();
    if (!name)
        return;
    const Result<QuizTag> tag = QuizTagStore::createTag(prefs(), *name);
    if (!report(tag ? Result<void>() : Result<void>(tag.failure())))
        return;
    // Ticked before the reload, so the new row appears already checked. After a refused store this
    // is not reached, and the typed name stays in the field.
    m_assigned.insert(tag->id);
    setNewTagName(QString());
    reloadTags();
}

void TagPickerModel::done()
{
    QList<QuizTag> ticked = tags();
    // Starting from the rows keeps their name order, and an assigned id without a row drops out.
    // With rows A, B, C and ticks on C, A and a deleted tag, A and C are stored.
    ticked.removeIf([this](const QuizTag &tag) { return !m_assigned.contains(tag.id); });
    if (!report(QuizTagStore::setTagIDs(prefs(), ticked, m_file)))
        return;
    emit changed();
    emit dismissRequested();
}

FileTagsModel::FileTagsModel(QObject *parent) : TagListModel(parent)
{
    reloadTags();
    // Passing this as the context ends the connection with the model. A change to the tag list
    // needs a full reset, as rows may come, go or move; a change to assignments alters only ticks,
    // so the rows stay and are repainted.
    connect(&prefs(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == QLatin1String(QuizTagStore::AllTagsKey)) {
            readAssigned();
            reloadTags();
        } else if (key == QLatin1String(QuizTagStore::AssignmentsKey)) {
            readAssigned();
            checkedChanged();
        }
    });
}

void FileTagsModel::setFile(const QString &file)
{
    if (m_file == file)
        return;
    m_file = file;
    readAssigned();
    checkedChanged();
    emit fileChanged();
}

void FileTagsModel::readAssigned()
{
    const QList<QUuid> ids = m_file.isEmpty() ? QList<QUuid>{} : QuizTagStore::tagIDs(prefs(), m_file);
    m_assigned = QSet<QUuid>(ids.begin(), ids.end());
}

TagManagerModel::TagManagerModel(QObject *parent) : TagListModel(parent)
{
    reloadTags();
}

void TagManagerModel::setRenameText(const QString &text)
{
    if (m_renameText == text)
        return;
    m_renameText = text;
    emit renameChanged();
}

void TagManagerModel::afterChange(const Result<void> &result)
{
    const bool stored = report(result);
    // Reloaded after a refusal too, so the rows show what the store holds; changed() is kept for a
    // success.
    reloadTags();
    if (stored)
        emit changed();
}

void TagManagerModel::cycleColor(int row)
{
    if (row < 0 || row >= tags().size())
        return;
    // This refers into the row list, which afterChange() replaces. It stays valid here because the
    // store call, the last to use it, finishes first.
    const QuizTag &tag = tags().at(row);
    afterChange(QuizTagStore::setColor(prefs(), QuizTag::nextColorIndex(tag.colorIndex), tag.id));
}

void TagManagerModel::beginRename(int row)
{
    if (row < 0 || row >= tags().size())
        return;
    // A copy rather than a row number, so the rename still finds its tag by id if the rows are
    // reloaded meanwhile.
    m_renameTarget = tags().at(row);
    m_renameText = m_renameTarget->name;
    emit renameChanged();
}

void TagManagerModel::saveRename()
{
    if (m_renameTarget)
        afterChange(QuizTagStore::renameTag(prefs(), m_renameTarget->id, m_renameText));
    // Runs after a refusal as well: the dialog closes while the error stays for the sheet to show.
    cancelRename();
}

void TagManagerModel::cancelRename()
{
    if (!m_renameTarget)
        return;
    m_renameTarget.reset();
    emit renameChanged();
}

void TagManagerModel::deleteRows(const QList<int> &rows)
{
    QList<int> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    // Row numbers refer to the list as it was at the call, and the reload waits until the loop
    // ends. Rows 0 and 2 of A, B, C therefore delete A and C, with no shift after A goes.
    const QList<QuizTag> before = tags();
    Result<void> result;
    for (const int row : std::as_const(sorted)) {
        if (row < 0 || row >= before.size())
            continue;
        result = QuizTagStore::deleteTags(prefs(), before.at(row).id);
        // Deletions made before a refusal stay stored, and the reload below shows them gone.
        if (!result)
            break;
    }
    afterChange(result);
}

void TagManagerModel::add()
{
    const std::optional<QString> name = trimmedNewTagName();
    if (!name)
        return;
    const Result<QuizTag> tag = QuizTagStore::createTag(prefs(), *name);
    if (!tag) {
        report(tag.failure());
        return;
    }
    setNewTagName(QString());
    afterChange(Result<void>());
}

#include "moc_TagSheets.cpp"
