#include "FreshLaunch.h"

#include <QQuickItem>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The sidebar and the Library's tab bar say the same screen is shown, whichever of them, a click on the
// other or a shortcut chose it last: from a fresh launch, in both buckets of every flag.
class TstSectionsAgree : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }

    // The sidebar's marked section.
    QString sidebarSays() const
    {
        QStringList marked;
        for (const char *section : {"home", "library", "maker", "planner", "analytics"}) {
            QQuickItem *row = m_main->shown(u"section_"_s + QLatin1String(section));
            if (row && row->property("highlighted").toBool())
                marked << QLatin1String(section);
        }
        return marked.join(u", "_s);
    }
    // The tab bar's marked tab while the Library shows, as its tag: "" when the bar is not shown.
    QString tabBarSays() const
    {
        QQuickItem *bar = m_main->shown(u"contentTabBar"_s);
        if (!bar)
            return {};
        QStringList marked;
        ScreenTest::visitObjects(bar, [&](QObject *tab) {
            if (tab->objectName().startsWith(u"tab_"_s) && tab->property("checked").toBool())
                marked << tab->objectName();
            return false;
        });
        return marked.join(u", "_s);
    }
    // What the screen shows: the Library (its bar), the Planner's own section, or a planner under the Library.
    QString screenShows() const
    {
        QStringList seen;
        if (m_main->shown(u"contentTabBar"_s))
            seen << u"library"_s;
        ScreenTest::visitObjects(window()->contentItem(), [&](QObject *o) {
            auto *item = qobject_cast<QQuickItem *>(o);
            if (!item || o->objectName() != u"plannerView"_s || !item->isVisible())
                return false;
            bool underLibrary = false;
            for (QQuickItem *up = item; up; up = up->parentItem())
                underLibrary |= up->objectName() == u"tabbedRoot"_s;
            seen << (underLibrary ? u"library's planner"_s : u"planner"_s);
            return false;
        });
        return seen.join(u", "_s);
    }

private slots:
    void initTestCase() { FreshLaunch::startUp(); }

    void cleanup()
    {
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
    }

    void sidebarAndTabBarAgree_data()
    {
        QTest::addColumn<bool>("flagsOn");
        QTest::addRow("every flag on") << true;
        QTest::addRow("every flag off") << false;
    }

    void sidebarAndTabBarAgree()
    {
        QFETCH(bool, flagsOn);
        FreshLaunch::startOver(FreshLaunch::everyFlagForced(flagsOn));
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());

        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"contentTabBar"_s));
        QTRY_COMPARE(tabBarSays(), u"tab_0"_s);
        QCOMPARE(sidebarSays(), u"library"_s);

        // The Planner's tab: the sidebar moves to the Planner with it.
        QVERIFY(m_main->click(u"tab_5"_s));
        QTRY_COMPARE(sidebarSays(), u"planner"_s);
        QTRY_COMPARE(screenShows(), u"planner"_s);

        // Back to the Library by the sidebar: its bar marks the Library, which shows.
        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"contentTabBar"_s));
        QCOMPARE(tabBarSays(), u"tab_0"_s);
        QCOMPARE(screenShows(), u"library"_s);

        // The Planner by its shortcut, then the Library by the sidebar again.
        QTest::keyClick(window(), Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(sidebarSays(), u"planner"_s);
        QTRY_COMPARE(screenShows(), u"planner"_s);
        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(m_main->shown(u"contentTabBar"_s));
        QCOMPARE(sidebarSays(), u"library"_s);
        QCOMPARE(tabBarSays(), u"tab_0"_s);
        QCOMPARE(screenShows(), u"library"_s);
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstSectionsAgree t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_sectionsagree.moc"
