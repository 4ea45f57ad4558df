/*
 * Holds the state of the two folder alerts and passes their submitted names to the bound browser.
 * Opening an alert clears the old failure; a refused submit stores the new one and leaves the
 * alert open, while success closes it. Both alerts share one failure text.
 */
#include "FolderAlertState.h"

#include "FilePaths.h"

FolderAlertState::FolderAlertState(QObject *parent) : QObject(parent) {}

void FolderAlertState::setBrowser(LibraryBrowser *browser)
{
    if (m_browser.bind(browser))
        emit browserChanged();
}

void FolderAlertState::setShowNewFolderAlert(bool shown)
{
    if (m_showNewFolderAlert == shown)
        return;
    m_showNewFolderAlert = shown;
    m_failure.clear();
    emit changed();
}

void FolderAlertState::setNewFolderName(const QString &name)
{
    if (m_newFolderName == name)
        return;
    m_newFolderName = name;
    emit changed();
}

void FolderAlertState::setRenameFolderName(const QString &name)
{
    if (m_renameFolderName == name)
        return;
    m_renameFolderName = name;
    emit changed();
}

// Sets the fields directly rather than through the setters, so one changed() covers all three, and
// an alert already open is reset too.
void FolderAlertState::beginNewFolder()
{
    m_newFolderName.clear();
    m_failure.clear();
    m_showNewFolderAlert = true;
    emit changed();
}

bool FolderAlertState::createFolder()
{
    // Without a browser the default result counts as success, so the alert just closes.
    const Result<void> created = m_browser ? m_browser->createFolder(m_newFolderName) : Result<void>();
    if (!created) {
        m_failure = created.error();
        emit changed();
        return false;
    }
    setShowNewFolderAlert(false);
    return true;
}

void FolderAlertState::beginRenameFolder(const QString &folder)
{
    m_renameFolderTarget = folder;
    m_renameFolderName = FilePaths::lastComponent(folder);
    m_failure.clear();
    emit changed();
}

bool FolderAlertState::renameFolder()
{
    if (m_renameFolderTarget.isEmpty() || !m_browser)
        return true;
    const Result<void> renamed = m_browser->renameFolder(m_renameFolderTarget, m_renameFolderName);
    if (!renamed) {
        m_failure = renamed.error();
        emit changed();
        return false;
    }
    // Success ends the same way as a cancel: clearing the target is what closes the alert.
    cancelRename();
    return true;
}

void FolderAlertState::cancelRename()
{
    if (m_renameFolderTarget.isEmpty())
        return;
    m_renameFolderTarget.clear();
    m_failure.clear();
    emit changed();
}

#include "moc_FolderAlertState.cpp"
