#include "LibraryAlerts.h"

#include "ProjectListModel.h"

ProjectNameAlertModel::ProjectNameAlertModel(ProjectListModel *projects, const QString &folder, const QString &name,
                                             QObject *parent)
    : QObject(parent), m_projects(projects), m_folder(folder), m_name(name)
{
}

QString ProjectNameAlertModel::title() const
{
    return m_folder.isEmpty() ? tr("New Project") : tr("Rename Project");
}

QString ProjectNameAlertModel::message() const
{
    return m_folder.isEmpty() ? tr("Give your project a name.") : QString();
}

QString ProjectNameAlertModel::submitTitle() const
{
    return m_folder.isEmpty() ? tr("Create") : tr("Rename");
}

void ProjectNameAlertModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    emit nameChanged();
}

bool ProjectNameAlertModel::submit()
{
    if (!m_projects)
        return false;
    if (m_folder.isEmpty()) {
        m_projects->createProject(m_name);
        return true;
    }
    return m_projects->renameProject(m_folder, m_name);
}

DeleteFolderAlertModel::DeleteFolderAlertModel(const DeletePlan &plan, QObject *parent) : QObject(parent), m_plan(plan) {}

#include "moc_LibraryAlerts.cpp"
