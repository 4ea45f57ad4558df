#pragma once

// The shell's process-wide stores and the window manager as singletons of the "Lumoret" module. Every engine
// (tests and tools may make more than one) gets the same objects, kept with C++ ownership.

#include "ActivityStatusCenter.h"
#include "ClassKitManager.h"
#include "LibraryFolder.h"
#include "MacRecentQuizzes.h"
#include "PlatformQmlTypes.h"
#include "QuickActionManager.h"
#include "WindowManager.h"

#include <QtQml/qqmlregistration.h>

struct QuickActionsForeign
{
    Q_GADGET
    QML_FOREIGN(QuickActionManager)
    QML_NAMED_ELEMENT(QuickActions)
    QML_SINGLETON

public:
    static QuickActionManager *create(QQmlEngine *, QJSEngine *)
    {
        return PlatformQml::shared(QuickActionManager::shared());
    }
};

// The five recent quizzes of "Open Recent", reached through QuickActions.recentQuizzes.
struct RecentQuizzesModelForeign
{
    Q_GADGET
    QML_FOREIGN(RecentQuizzesModel)
    QML_ANONYMOUS
};

struct MacRecentQuizzesForeign
{
    Q_GADGET
    QML_FOREIGN(MacRecentQuizzes)
    QML_NAMED_ELEMENT(MacRecentQuizzes)
    QML_SINGLETON

public:
    static MacRecentQuizzes *create(QQmlEngine *, QJSEngine *)
    {
        return PlatformQml::shared(MacRecentQuizzes::shared());
    }
};

struct ActivityStatusForeign
{
    Q_GADGET
    QML_FOREIGN(ActivityStatusCenter)
    QML_NAMED_ELEMENT(ActivityStatus)
    QML_SINGLETON

public:
    static ActivityStatusCenter *create(QQmlEngine *, QJSEngine *)
    {
        return PlatformQml::shared(ActivityStatusCenter::shared());
    }
};

struct LibraryFolderForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryFolder)
    QML_NAMED_ELEMENT(LibraryFolder)
    QML_SINGLETON

public:
    static LibraryFolder *create(QQmlEngine *, QJSEngine *) { return PlatformQml::shared(LibraryFolder::shared()); }
};

// The class assignments a teacher publishes; the window says when they could not be saved.
struct ClassAssignmentsForeign
{
    Q_GADGET
    QML_FOREIGN(ClassKitManager)
    QML_NAMED_ELEMENT(ClassAssignments)
    QML_SINGLETON

public:
    static ClassKitManager *create(QQmlEngine *, QJSEngine *) { return PlatformQml::shared(ClassKitManager::shared()); }
};

// The manager of the windows on screen; none in a process that shows no window.
struct WindowsForeign
{
    Q_GADGET
    QML_FOREIGN(WindowManager)
    QML_NAMED_ELEMENT(Windows)
    QML_SINGLETON

public:
    static WindowManager *create(QQmlEngine *, QJSEngine *)
    {
        WindowManager *manager = WindowManager::shared();
        return manager ? PlatformQml::shared(*manager) : nullptr;
    }
};
