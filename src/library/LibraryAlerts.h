#pragma once

#include "DeletePlan.h"

#include <QObject>
#include <QPointer>
#include <QString>

class ProjectListModel;

// The models of the library's alerts. Each is made by the call that opens its alert, lives while that alert
// shows and is dismissed with it, so no alert starts with what an earlier showing left behind.

// "New Project" (no folder) or "Rename Project" (the project's folder): the name as typed.
class ProjectNameAlertModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QString submitTitle READ submitTitle CONSTANT)
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // Why the last submit was refused, shown in the alert, which stays open ("" while none was).
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // folder: the project to rename, or "" for a new one (which starts with an empty name).
    ProjectNameAlertModel(ProjectListModel *projects, const QString &folder, const QString &name, QObject *parent);

    QString title() const;
    QString message() const;
    QString submitTitle() const;
    QString folder() const { return m_folder; }
    QString name() const { return m_name; }
    void setName(const QString &name);
    QString errorMessage() const { return m_error; }

    // "Create": a blank name creates nothing, and the project list reloads anyway. "Rename": the name as typed
    // (a blank one changes nothing). False with errorMessage on a failure.
    Q_INVOKABLE bool submit();
    // The alert closed: the model goes with it.
    Q_INVOKABLE void dismiss() { deleteLater(); }

signals:
    void nameChanged();
    void errorMessageChanged();

private:
    QPointer<ProjectListModel> m_projects;
    QString m_folder;
    QString m_name;
    QString m_error;
};

// The question before a folder that holds anything is deleted for good.
class DeleteFolderAlertModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString folder READ folder CONSTANT)
    Q_PROPERTY(QString question READ question CONSTANT)

public:
    DeleteFolderAlertModel(const DeletePlan &plan, QObject *parent);

    QString folder() const { return m_plan.path; }
    QString question() const { return m_plan.question(); }

    // "Delete": the folder goes (confirmed() asks whoever opened the alert to delete it).
    Q_INVOKABLE void confirm() { emit confirmed(m_plan.path); }
    Q_INVOKABLE void dismiss() { deleteLater(); }

signals:
    void confirmed(const QString &folder);

private:
    DeletePlan m_plan;
};
