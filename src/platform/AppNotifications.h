#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

// The in-process notification bus that connects the windows of one process.
class AppNotifications : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *OpenFile = "lumoretOpenFile";           // userInfo "fileName" [, "path"]
    static constexpr const char *SwitchTab = "lumoretSwitchTab";         // userInfo "tab": "maker" | "planner"
    static constexpr const char *OpenQuizPanel = "macOpenQuizPanel";
    static constexpr const char *FilesChanged = "lumoretFilesChanged";
    static constexpr const char *ImportQuizzes = "lumoretImportQuizzes"; // the main window's library importer

    static AppNotifications &shared();

    Q_INVOKABLE void post(const QString &name, const QVariantMap &userInfo = {});

signals:
    void posted(const QString &name, const QVariantMap &userInfo);

private:
    using QObject::QObject;
};
