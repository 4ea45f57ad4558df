#pragma once

// The state a new user is in: an empty preferences store, the application's start-up as main() runs it
// (the launch pass included: A/B buckets, analytics) and the main window shown by the window manager. Tests
// of what a user can reach start here and go through the screens, never by setting a flag by hand.
// Link lumoret_app and ${LUMORET_SCREEN_PLUGINS}.

#include "ABManager.h"
#include "AppStartup.h"
#include "FindNamed.h"
#include "Preferences.h"
#include "ScreenPlugins.h"
#include "TestSupport.h"
#include "WindowManager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace FreshLaunch {

// A small quiz of two choice questions that many screens are tried with.
inline const QByteArray twoQuestions = R"({"questions": {
    "1": {"type": ["2choice"], "prompts": ["Two plus two?"], "checkanswers": ["4"], "wronganswers": ["3, 5"]},
    "2": {"type": ["2choice"], "prompts": ["Three plus three?"], "checkanswers": ["6"], "wronganswers": ["7, 8"]}}})";

// Call once, in initTestCase (before the first window): the start-up of main() after the command line.
// lastRemoteConfig: the A/B configuration an earlier launch cached (its forced flags), as the service sends it.
inline void startUp(const QByteArray &lastRemoteConfig = {})
{
    TestSupport::clearPreferences();
    if (!lastRemoteConfig.isEmpty())
        Preferences::shared().setBytes(QLatin1String(ABManager::CacheKey), lastRemoteConfig);
    AppStartup::housekeeping();
    AppStartup::registerQmlTypes();
    AppStartup::startUp();
}

// A cached configuration that forces every A/B flag on or off, as the service sends it. The flags that launch
// forces on stay on whatever it says.
inline QByteArray everyFlagForced(bool on)
{
    QJsonObject flags;
    for (ABFlag flag : ABFlags::all())
        flags.insert(ABFlags::rawText(flag), QJsonObject{{QStringLiteral("force"), on ? "on" : "off"}});
    return QJsonDocument(QJsonObject{{QStringLiteral("flags"), flags}}).toJson(QJsonDocument::Compact);
}

// A cached configuration that puts this install in one bucket of one flag, the others left to chance.
inline QByteArray flagForced(ABFlag flag, bool on)
{
    const QJsonObject flags{{ABFlags::rawText(flag), QJsonObject{{QStringLiteral("force"), on ? "on" : "off"}}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("flags"), flags}}).toJson(QJsonDocument::Compact);
}

// A test run once per bucket: a new install again in the same process. The store is emptied and the launch
// pass assigns the flags over the cached configuration, as a new process's start-up would; the rest of
// start-up (startUp, in initTestCase) keeps what it set up.
inline void startOver(const QByteArray &lastRemoteConfig)
{
    TestSupport::clearPreferences();
    Preferences::shared().setBytes(QLatin1String(ABManager::CacheKey), lastRemoteConfig);
    ABManager::shared().applyFlags();
}

// The main window as main() shows it, every QML warning collected.
struct MainWindow
{
    std::unique_ptr<WindowManager> windows = std::make_unique<WindowManager>();
    QList<QQmlError> warnings;

    MainWindow()
    {
        QObject::connect(&windows->engine(), &QQmlEngine::warnings, &windows->engine(),
                         [this](const QList<QQmlError> &w) { warnings += w; });
        windows->showMainWindow();
    }

    QQuickWindow *window() const { return windows->mainWindow(); }

    QString warningText() const
    {
        QStringList lines;
        for (const QQmlError &e : warnings)
            lines << e.toString();
        return lines.join(u'\n');
    }

    // A new install's first window shows the welcome pages over everything: a user clicks the pager's button
    // through them (nothing to do once an earlier window's pages were finished). True when no cover is left.
    bool passWelcome(int maxClicks = 8) const
    {
        if (Preferences::shared().flag(QStringLiteral("hasShownWelcome")))
            return true;
        const auto shownButton = [this] {
            auto *button = qobject_cast<QQuickItem *>(ScreenTest::findNamed(window(), QStringLiteral("welcomeButton")));
            return button && button->isVisible() ? button : nullptr;
        };
        if (!QTest::qWaitFor([&] { return shownButton() != nullptr; }, 2000))
            return false;
        for (int i = 0; i < maxClicks && shownButton(); ++i) {
            ScreenTest::click(window(), shownButton());
            QTest::qWait(350); // the next page slides in
        }
        // Until the cover has faded out it still takes the clicks.
        return QTest::qWaitFor([&] {
            QObject *cover = ScreenTest::findNamed(window(), QStringLiteral("welcomeCover"));
            return !cover || !cover->property("visible").toBool();
        }, 3000);
    }

    // The item of that name when it is shown (visible and laid out), else null.
    QQuickItem *shown(const QString &name) const
    {
        auto *item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(window()->contentItem(), name));
        return item && item->isVisible() && item->width() > 0 ? item : nullptr;
    }

    // A popup by name is showing (its opening transition has begun).
    bool popupOpen(const QString &name) const
    {
        return ScreenTest::findOpen(window()->contentItem(), name);
    }
    // A popup by name is not shown, or is not there at all.
    bool popupGone(const QString &name) const
    {
        const QObject *popup = ScreenTest::findNamed(window()->contentItem(), name);
        return !popup || !popup->property("visible").toBool();
    }

    // Clicks the item of that name once it is shown, enabled, inside the window and at rest (pages slide in
    // from the side: a click on a moving item can land on the edge, outside the window); false when it never is.
    bool click(const QString &name) const
    {
        QQuickItem *item = nullptr;
        QPointF seenAt(-1, -1);
        const auto settledInWindow = [&] {
            if (!(item = shown(name)) || !item->isEnabled())
                return false;
            const QPointF center = item->mapToScene(item->boundingRect().center());
            const bool inside = center.x() >= 0 && center.y() >= 0 && center.x() < window()->width() - 1
                                && center.y() < window()->height() - 1;
            const bool still = center == seenAt;
            seenAt = center;
            if (inside && still)
                return true;
            QTest::qWait(20); // at least a frame, so a moving item is seen moving
            return false;
        };
        if (!QTest::qWaitFor(settledInWindow))
            return false;
        ScreenTest::click(window(), item);
        return true;
    }

    // The Maker section from the sidebar and its Manual Quiz card, clicked as a user does: the quiz editor or
    // the classic maker, as the bucket has it, is pushed. False when the section or the card never shows.
    bool openMaker() const
    {
        return click(QStringLiteral("section_maker")) && click(QStringLiteral("manualQuizCard"));
    }

    // Opens the menu bar's menu of that name by its button, waits until it is fully open and clicks the entry;
    // false when either is missing.
    bool chooseFromMenuBar(const QString &menuName, const QString &entry) const
    {
        QObject *menu = ScreenTest::findNamed(window(), menuName);
        QQuickItem *button = menu ? menuBarButton(window()->property("menuBar").value<QQuickItem *>(), menu) : nullptr;
        // A click before the window is shown and the bar laid out opens nothing.
        if (!button || !QTest::qWaitForWindowExposed(window())
            || !QTest::qWaitFor([button] { return button->isVisible() && button->width() > 0; }))
            return false;
        ScreenTest::click(window(), button);
        if (!QTest::qWaitFor([menu] { return menu->property("opened").toBool(); }))
            return false;
        auto *item = qobject_cast<QQuickItem *>(ScreenTest::findNamed(menu, entry));
        if (!item || !item->isEnabled())
            return false;
        ScreenTest::click(window(), item);
        return true;
    }

    // File ▸ Settings… chosen in the menu bar; the settings window once it is shown and has the keyboard, else
    // null. The menu closes first: until it has, the main window keeps the keyboard.
    QQuickWindow *openSettings() const
    {
        if (!chooseFromMenuBar(QStringLiteral("fileMenu"), QStringLiteral("settingsItem")))
            return nullptr;
        QObject *menu = ScreenTest::findNamed(window(), QStringLiteral("fileMenu"));
        QQuickWindow *settings = nullptr;
        if (!QTest::qWaitFor([&] {
                return !menu->property("visible").toBool() && (settings = windows->settingsWindow())
                       && settings->isExposed();
            }))
            return nullptr;
        settings->requestActivate(); // as the window manager does for a window raised
        return QTest::qWaitForWindowActive(settings) ? settings : nullptr;
    }

    // The menu bar's button of a menu: MenuBar makes it, without a name.
    static QQuickItem *menuBarButton(QQuickItem *item, QObject *menu)
    {
        if (!item)
            return nullptr;
        if (item->property("menu").value<QObject *>() == menu)
            return item;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = menuBarButton(child, menu))
                return found;
        return nullptr;
    }

    // The main window's sidebar section ("home", "library", "maker", "planner"…), chosen as a click does.
    void select(const QString &section) const
    {
        QObject *rootView = window()->property("rootView").value<QObject *>();
        if (rootView)
            rootView->setProperty("selection", section);
    }
};

} // namespace FreshLaunch
