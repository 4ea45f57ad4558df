/*
 * Serves the library's entries to a view as a flat list that changes with as few signals as it
 * can. Rows come in through setRows(), which compares them with the old ones and touches just the
 * stretch that differs. The appearance of quiz files comes from a look source, asked when a view
 * first reads a look role and then cached per row. The cache runs parallel to the rows, so both
 * must be changed together.
 */
#include "LibraryListModel.h"

#include <algorithm>

LibraryListModel::LibraryListModel(QObject *parent) : QAbstractListModel(parent) {}

int LibraryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString LibraryListModel::kindText(Kind kind)
{
    // There is no default label, so a compiler with switch warnings on points out a kind added
    // without a text.
    switch (kind) {
    case Kind::Header: return QStringLiteral("header");
    case Kind::Project: return QStringLiteral("project");
    case Kind::NewProject: return QStringLiteral("newProject");
    case Kind::Folder: return QStringLiteral("folder");
    case Kind::File: return QStringLiteral("file");
    case Kind::AllQuizzes: return QStringLiteral("allQuizzes");
    case Kind::SubjectQuiz: return QStringLiteral("subjectQuiz");
    case Kind::Archive: return QStringLiteral("archive");
    case Kind::NewFolder: return QStringLiteral("newFolder");
    case Kind::PinnedFile: return QStringLiteral("pinnedFile");
    }
    return {};
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case FirstColorRole: return look(index.row()).firstColor;
    case SecondColorRole: return look(index.row()).secondColor;
    case SymbolNameRole: return look(index.row()).symbolName;
    case CustomSymbolRole: return look(index.row()).customSymbol;
    case PinnedRole: return look(index.row()).pinned;
    case TagsRole: return look(index.row()).tags;
    case KindRole: return int(row.kind);
    case PathRole: return row.path;
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case FileNameRole: return row.fileName;
    case ColorIndexRole: return row.colorIndex;
    case ExtensionRole: return row.extension;
    default: return {};
    }
}

QHash<int, QByteArray> LibraryListModel::roleNames() const
{
    return {{KindRole, "kind"}, {PathRole, "path"}, {TitleRole, "title"}, {FileNameRole, "fileName"},
            {ColorIndexRole, "colorIndex"}, {FirstColorRole, "firstColor"}, {SecondColorRole, "secondColor"},
            {SymbolNameRole, "symbolName"}, {CustomSymbolRole, "customSymbol"}, {PinnedRole, "pinned"},
            {ExtensionRole, "extension"}, {TagsRole, "tags"}};
}

// Emits nothing, so views that already show rows need looksChanged() afterwards to read the new
// looks.
void LibraryListModel::setLookSource(LookSource source)
{
    m_lookSource = std::move(source);
    m_looks.fill(std::nullopt);
}

const LibraryListModel::Look &LibraryListModel::look(int row) const
{
    static const Look none;
    if (row < 0 || row >= m_rows.size())
        return none;
    // A cache slot is filled on first reading, even from this const method. The returned reference
    // holds until the cache is next reset or resized.
    std::optional<Look> &kept = m_looks[row];
    if (!kept) {
        const Row &entry = m_rows.at(row);
        const bool quizFile = entry.kind == Kind::File || entry.kind == Kind::PinnedFile;
        // Rows that are not quiz files get a default look, cached like the others, and so does
        // every row while no source is set.
        kept = quizFile && m_lookSource ? m_lookSource(entry) : Look{};
    }
    return *kept;
}

void LibraryListModel::looksChanged()
{
    m_looks.fill(std::nullopt);
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1),
                         {FirstColorRole, SecondColorRole, SymbolNameRole, CustomSymbolRole, PinnedRole, TagsRole});
}

// Rows that compare equal keep their cached looks, so a change in colours, pins or tags alone has
// to be reported through looksChanged().
void LibraryListModel::setRows(const QList<Row> &rows)
{
    const qsizetype oldCount = m_rows.size();
    const qsizetype newCount = rows.size();
    qsizetype head = 0;
    while (head < oldCount && head < newCount && m_rows.at(head) == rows.at(head))
        ++head;
    if (head == oldCount && head == newCount)
        return;
    qsizetype tail = 0;
    // Bounded by what the head left over, so duplicates are not counted twice: going from A, A to
    // A gives head 1 and tail 0, and one row is removed.
    while (tail < oldCount - head && tail < newCount - head
           && m_rows.at(oldCount - 1 - tail) == rows.at(newCount - 1 - tail))
        ++tail;

    // Rows that take the place of others change in place, so the view rebinds the delegates it has rather
    // than making new ones: a search keystroke redraws the cards shown, whatever the number it drops.
    const qsizetype oldRun = oldCount - tail - head;
    const qsizetype newRun = newCount - tail - head;
    // Going from A, B, C, D to A, X, D gives head 1, tail 1, an old run of 2 and a new run of 1:
    // row 1 becomes X in place and row 2 is removed.
    const qsizetype replaced = std::min(oldRun, newRun);
    if (replaced > 0) {
        std::copy(rows.cbegin() + head, rows.cbegin() + head + replaced, m_rows.begin() + head);
        // A replaced row may now be another file, so its look is dropped before dataChanged()
        // makes views read it again.
        std::fill(m_looks.begin() + head, m_looks.begin() + head + replaced, std::nullopt);
        emit dataChanged(index(int(head)), index(int(head + replaced - 1)));
    }
    if (oldRun > replaced) {
        // Qt takes the last row inclusively, hence the - 1, and needs the call before the rows go.
        beginRemoveRows(QModelIndex(), int(head + replaced), int(head + oldRun - 1));
        m_rows.remove(head + replaced, oldRun - replaced);
        m_looks.remove(head + replaced, oldRun - replaced);
        endRemoveRows();
    }
    if (newRun > replaced) {
        beginInsertRows(QModelIndex(), int(head + replaced), int(head + newRun - 1));
        m_rows = rows; // the rows kept around the gap are equal in both lists
        // Inserting empty slots just in the gap shifts the later looks along with their rows and
        // keeps them.
        m_looks.insert(head + replaced, newRun - replaced, std::nullopt);
        endInsertRows();
    }
}

#include "moc_LibraryListModel.cpp"
