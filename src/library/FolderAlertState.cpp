#include "FolderAlertState.h"

#include "LumoretViewModel.h"

#include "FilePaths.h"

FolderAlertState::FolderAlertState(QObject *parent) : QObject(parent) {}

void FolderAlertState::setVm(LumoretViewModel *vm)
{
    if (m_vm == vm)
        return;
    m_vm = vm;
    emit vmChanged();
}

void FolderAlertState::setShowNewFolderAlert(bool shown)
{
    if (m_showNewFolderAlert == shown)
        return;
    m_showNewFolderAlert = shown;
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

void FolderAlertState::beginNewFolder()
{
    m_newFolderName.clear();
    m_showNewFolderAlert = true;
    emit changed();
}

void FolderAlertState::createFolder()
{
    const QString name = m_newFolderName;
    setShowNewFolderAlert(false);
    if (m_vm)
        m_vm->createFolder(name);
}

void FolderAlertState::beginRenameFolder(const QString &folder)
{
    m_renameFolderTarget = folder;
    m_renameFolderName = FilePaths::lastComponent(folder);
    emit changed();
}

void FolderAlertState::renameFolder()
{
    const QString target = m_renameFolderTarget;
    const QString name = m_renameFolderName;
    cancelRename();
    if (!target.isEmpty() && m_vm)
        m_vm->renameFolder(target, name);
}

void FolderAlertState::cancelRename()
{
    if (m_renameFolderTarget.isEmpty())
        return;
    m_renameFolderTarget.clear();
    emit changed();
}

#include "moc_FolderAlertState.cpp"
