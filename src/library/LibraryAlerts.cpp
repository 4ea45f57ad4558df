/*
 * Backs the library's project-name and folder-deletion alerts. An empty folder switches the name
 * alert from renaming to creating, which picks both its texts and the call that submit() makes.
 */
#include "LibraryAlerts.h"

#include "LibraryStorage.h"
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
    // The list is held by a QPointer, so it may be gone by now; the submit then fails without a
    // message.
    if (!m_projects)
        return false;
    Result<void> done;
    if (m_folder.isEmpty()) {
        const Result<QString> made = m_projects->create(m_name);
        // A blank name is left out of the failures, so done stays a success and submit() returns
        // true.
        if (!made && !made.is(LibraryStorage::ProjectCode::NameBlank))
            done = made.failure();
    } else {
        done = m_projects->rename(m_folder, m_name);
        // Runs after a refused rename as well.
        m_projects->projectChanged();
    }
    const QString error = done ? QString() : done.error();
    if (error != m_error) {
        m_error = error;
        emit errorMessageChanged();
    }
    return bool(done);
}

DeleteFolderAlertModel::DeleteFolderAlertModel(const DeletePlan &plan, QObject *parent) : QObject(parent), m_plan(plan) {}

#include "moc_LibraryAlerts.cpp"
