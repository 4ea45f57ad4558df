/*
 * Lists the deleted files held by a bin, newest first, and restores or erases one by its file
 * name. The rows are a snapshot: refresh() reads the bin's metadata anew, and appear(), restore()
 * and deletePermanently() purge the bin before calling it, so the rows show what the purge left.
 * Without a bin the list is empty and both actions do nothing beyond clearing the error.
 */
#include "RecentlyDeletedModel.h"

#include "MessageText.h"
#include "QmlServices.h"

#include <algorithm>

RecentlyDeletedModel::RecentlyDeletedModel(QObject *parent, RecentlyDeletedBin *bin)
    : QAbstractListModel(parent), m_bin(bin)
{
}

void RecentlyDeletedModel::classBegin()
{
    // A bin given to the constructor is kept; the lookup runs just for a model made without one.
    if (!m_bin)
        m_bin = &QmlServices::required<RecentlyDeletedBin>(this, "Recently Deleted bin",
                                                        "it would say there is no Recently Deleted here");
}

void RecentlyDeletedModel::setBrowser(LibraryBrowser *browser)
{
    if (m_browser.bind(browser))
        emit browserChanged();
}

int RecentlyDeletedModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant RecentlyDeletedModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const DeletedFileInfo &item = m_items.at(index.row());
    switch (role) {
    case FileNameRole:
        return item.fileName;
    case Qt::DisplayRole:
    case OriginalNameRole:
        return item.originalName;
    case DeletedDateRole:
        return item.deletedDate;
    case DaysRemainingRole:
        return item.daysRemaining();
    case DaysLeftTextRole:
        return MessageText::counted(item.daysRemaining(), tr("1 day left"), tr("%1 days left"));
    default:
        return {};
    }
}

QHash<int, QByteArray> RecentlyDeletedModel::roleNames() const
{
    return {{FileNameRole, "fileName"},
            {OriginalNameRole, "originalName"},
            {DeletedDateRole, "deletedDate"},
            {DaysRemainingRole, "daysRemaining"},
            {DaysLeftTextRole, "daysLeftText"}};
}

void RecentlyDeletedModel::appear()
{
    setErrorMessage(QString());
    if (m_bin)
        m_bin->purgeRecentlyDeleted();
    refresh();
}

void RecentlyDeletedModel::refresh()
{
    QList<DeletedFileInfo> items = m_bin ? m_bin->loadMetadata() : QList<DeletedFileInfo>();
    // Entries A, B and C deleted on days 3, 5 and 3 come out as B, A, C: the latest first, while
    // the stable sort keeps A before C as the bin gave them.
    std::stable_sort(items.begin(), items.end(), [](const DeletedFileInfo &a, const DeletedFileInfo &b) {
        return a.deletedDate > b.deletedDate;
    });
    const int before = count();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (count() != before)
        emit countChanged();
}

bool RecentlyDeletedModel::restore(const QString &fileName)
{
    setErrorMessage(QString());
    // The entry is held as a copy, because refresh() below replaces m_items.
    const std::optional<DeletedFileInfo> entry = entryNamed(fileName);
    if (!entry || !m_bin)
        return false;
    const Result<QString> restored = m_bin->restoreFromRecentlyDeleted(*entry);
    // The purge and both reloads also follow a failed restore, so the rows and the library are
    // read again either way; the result is kept to report its error afterwards.
    m_bin->purgeRecentlyDeleted();
    refresh();
    if (m_browser)
        m_browser->loadFiles();
    if (!restored)
        setErrorMessage(restored.error());
    return restored.ok();
}

void RecentlyDeletedModel::deletePermanently(const QString &fileName)
{
    setErrorMessage(QString());
    const std::optional<DeletedFileInfo> entry = entryNamed(fileName);
    if (!entry || !m_bin)
        return;
    m_bin->deletePermanently(*entry);
    m_bin->purgeRecentlyDeleted();
    refresh();
}

std::optional<DeletedFileInfo> RecentlyDeletedModel::entryNamed(const QString &fileName) const
{
    // Matches the bin's file name, not the original name that a row displays, and takes the first
    // match.
    for (const DeletedFileInfo &item : m_items) {
        if (item.fileName == fileName)
            return item;
    }
    return std::nullopt;
}

void RecentlyDeletedModel::setErrorMessage(const QString &message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = message;
    emit errorMessageChanged();
}
