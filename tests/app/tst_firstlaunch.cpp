#include "FreshLaunch.h"
#include "Analytics.h"
#include "LibraryStorage.h"
#include "MacSectionModel.h"
#include "Preferences.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QTest>

// A new install's first launch: the welcome pages come up over the main window, whatever section the user
// starts on, exactly once; and a user who steps past "Pick your app style" without choosing gets the same mode
// on every screen.
class TstFirstLaunch : public QObject
{
    Q_OBJECT

    static QStringList sidebarSections(QObject *rootView)
    {
        QStringList names;
        const auto *sections = qobject_cast<QAbstractItemModel *>(rootView->property("visibleSections").value<QObject *>());
        for (int row = 0; sections && row < sections->rowCount(); ++row)
            names << sections->index(row, 0).data(MacSectionModel::SectionRole).toString();
        return names;
    }

    // The tabbed root's tab titles, as its tab bar shows them.
    static QStringList tabTitles(QObject *window)
    {
        QStringList titles;
        QObject *root = ScreenTest::findNamed(window, QStringLiteral("tabbedRoot"));
        QObject *state = root ? root->property("state").value<QObject *>() : nullptr;
        for (const QVariant &tab : state ? state->property("tabs").toList() : QVariantList())
            titles << tab.toMap().value(QStringLiteral("title")).toString();
        return titles;
    }

    // The shared objects of the process whose file name starts with one of the prefixes.
    static QStringList mapped(const QStringList &prefixes)
    {
        QFile maps(QStringLiteral("/proc/self/maps"));
        if (!maps.open(QIODevice::ReadOnly))
            return {QStringLiteral("(no /proc/self/maps)")};
        QStringList found;
        for (const QByteArray &line : maps.readAll().split('\n')) {
            const QString name = QFileInfo(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1))).fileName();
            for (const QString &prefix : prefixes)
                if (name.startsWith(prefix) && !found.contains(name))
                    found << name;
        }
        return found;
    }

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

    // What the first window does not use is loaded when a feature first needs it: speech recognition, the
    // keyring, nearby discovery. First, before any other window of this process.
    void firstWindowWithoutLateLibraries()
    {
        FreshLaunch::MainWindow launch;
        QVERIFY(launch.window());
        QVERIFY(QTest::qWaitForWindowExposed(launch.window()));
        const QStringList late{QStringLiteral("libpocketsphinx"), QStringLiteral("libsphinxbase"),
                               QStringLiteral("libblas"), QStringLiteral("libsecret-1"),
                               QStringLiteral("libavahi-client")};
        QCOMPARE(mapped(late).join(u' '), QString());
    }

    void welcomePagesOverTheMainWindowOnce()
    {
        FreshLaunch::MainWindow launch;
        QVERIFY(launch.window());
        // On Home, before the Library section was ever opened.
        QCOMPARE(launch.window()->property("rootView").value<QObject *>()->property("selection").toString(),
                 QStringLiteral("home"));
        QTRY_VERIFY(ScreenTest::findNamed(launch.window(), QStringLiteral("welcomePager")));
        // "Have you used Anki?" is on the last page, and "Pick your app style" before it.
        QVERIFY(ScreenTest::findNamed(launch.window(), QStringLiteral("onboardingModePicker")));

        // Next on every page, choosing nothing.
        QVERIFY(launch.passWelcome());
        QVERIFY(!Preferences::shared().contains(QStringLiteral("libraryMode")));

        // One reading of the mode nobody chose: projects, on the sidebar and in the tabbed root alike.
        QObject *rootView = launch.window()->property("rootView").value<QObject *>();
        QCOMPARE(sidebarSections(rootView),
                 (QStringList{"home", "library", "maker", "planner"}));
        QCOMPARE(storedLibraryMode(), LibraryMode::projects);
        launch.select(QStringLiteral("library"));
        QTRY_VERIFY(ScreenTest::findNamed(launch.window(), QStringLiteral("tabbedRoot")));
        QTRY_VERIFY(!tabTitles(launch.window()).isEmpty());
        QVERIFY2(!tabTitles(launch.window()).contains(QStringLiteral("Analytics")),
                 qPrintable(tabTitles(launch.window()).join(u',')));
        QVERIFY(tabTitles(launch.window()).contains(QStringLiteral("Library")));
        // The usage events report the same mode, so the A/B report counts this install under projects.
        const QList<Analytics::Event> events = Analytics::shared().recordedEvents();
        QVERIFY(!events.isEmpty());
        for (const Analytics::Event &event : events)
            QVERIFY2(event.mode == QLatin1String("projects"), qPrintable(event.name + u' ' + event.mode));
        // The library's own cover does not come up a second time.
        QTest::qWait(100);
        QVERIFY(!ScreenTest::findNamed(launch.window(), QStringLiteral("welcomePager")));
        QVERIFY2(launch.warnings.isEmpty(), qPrintable(launch.warningText()));
    }

    // The next launch (same store) starts without them.
    void notAgainAfterFinishing()
    {
        FreshLaunch::MainWindow launch;
        QVERIFY(launch.window());
        QTest::qWait(200);
        QVERIFY(!ScreenTest::findNamed(launch.window(), QStringLiteral("welcomePager")));
        launch.select(QStringLiteral("library"));
        QTRY_VERIFY(ScreenTest::findNamed(launch.window(), QStringLiteral("tabbedRoot")));
        QTest::qWait(100);
        QVERIFY(!ScreenTest::findNamed(launch.window(), QStringLiteral("welcomePager")));
    }
};

QTEST_MAIN(TstFirstLaunch)
#include "tst_firstlaunch.moc"
