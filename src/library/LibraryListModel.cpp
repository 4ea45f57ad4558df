#include "LibraryListModel.h"

LibraryListModel::LibraryListModel(QObject *parent) : QAbstractListModel(parent) {}

int LibraryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QString LibraryListModel::kindText(Kind kind)
{
    switch (kind) {
    case Kind::header: return QStringLiteral("header");
    case Kind::project: return QStringLiteral("project");
    case Kind::newProject: return QStringLiteral("newProject");
    case Kind::folder: return QStringLiteral("folder");
    case Kind::file: return QStringLiteral("file");
    case Kind::allQuizzes: return QStringLiteral("allQuizzes");
    case Kind::subjectQuiz: return QStringLiteral("subjectQuiz");
    case Kind::archive: return QStringLiteral("archive");
    case Kind::newFolder: return QStringLiteral("newFolder");
    case Kind::pinnedFile: return QStringLiteral("pinnedFile");
    }
    return {};
}

QVariant LibraryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case KindRole: return kindText(row.kind);
    case PathRole: return row.path;
    case Qt::DisplayRole:
    case TitleRole: return row.title;
    case FileNameRole: return row.fileName;
    case ColorIndexRole: return row.colorIndex;
    case FirstColorRole: return row.firstColor;
    case SecondColorRole: return row.secondColor;
    case SymbolNameRole: return row.symbolName;
    case CustomSymbolRole: return row.customSymbol;
    case PinnedRole: return row.pinned;
    case ExtensionRole: return row.extension;
    case TagsRole: return row.tags;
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
    while (tail < oldCount - head && tail < newCount - head
           && m_rows.at(oldCount - 1 - tail) == rows.at(newCount - 1 - tail))
        ++tail;

    if (oldCount - tail > head) {
        beginRemoveRows(QModelIndex(), int(head), int(oldCount - tail - 1));
        m_rows.remove(head, oldCount - tail - head);
        endRemoveRows();
    }
    if (newCount - tail > head) {
        beginInsertRows(QModelIndex(), int(head), int(newCount - tail - 1));
        m_rows = rows; // the rows kept around the gap are equal in both lists
        endInsertRows();
    }
}

#include "moc_LibraryListModel.cpp"
