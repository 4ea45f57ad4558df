#include "Clock.h"
#include "FreshLaunch.h"
#include "MacRecentQuizzes.h"

#include <QDir>
#include <QTemporaryDir>

#include <ctime>

using namespace Qt::StringLiterals;

// Home's recent files as a teacher meets them over an afternoon: dates that read true whenever Home is shown
// again, and an entry whose file went outside the app that says so rather than vanishing.
class TstHomeRecents : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ManualClock m_clock{QDateTime::currentDateTimeUtc()};
    std::unique_ptr<ScopedClock> m_clockInstalled;
    std::unique_ptr<FreshLaunch::MainWindow> m_main;

    QQuickWindow *window() const { return m_main->window(); }

    const QByteArray m_savedTz = qgetenv("TZ");

    // The zone the machine's clock reads in, as a user's session sets it, before the window reads a date.
    static void useTimeZone(const QByteArray &tz)
    {
        if (tz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", tz);
        tzset();
    }

    // A quiz opened in an earlier session, in a folder outside the library.
    QString openedEarlier(const QString &name)
    {
        const QString path = m_dir.filePath(name + u".lumoret"_s);
        if (!TestSupport::writeFile(path, R"({"questions":[]})") || !MacRecentQuizzes::shared().add(path))
            return {};
        return path;
    }

    void launch()
    {
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        QVERIFY(m_main->passWelcome());
        QTRY_VERIFY(m_main->shown(u"recentList"_s));
    }

    // The first entry's date as the list shows it, or "" while it is not shown.
    QString dateText() const
    {
        QQuickItem *date = m_main->shown(u"recentDate"_s);
        return date ? date->property("text").toString() : QString();
    }

    int recentCount() const { return m_main->shown(u"recentList"_s) ? m_main->shown(u"recentList"_s)->property("count").toInt() : 0; }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_clockInstalled = std::make_unique<ScopedClock>(m_clock);
        FreshLaunch::startUp();
    }

    void cleanup()
    {
        useTimeZone(m_savedTz);
        if (m_main)
            QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
        m_main.reset();
        MacRecentQuizzes::shared().clear();
    }

    void datesReadTrueWhenHomeComesBack_data()
    {
        QTest::addColumn<int>("minutesAway");
        QTest::addColumn<QString>("reads");
        QTest::addRow("a moment") << 0 << u"just now"_s;
        QTest::addRow("18 minutes") << 18 << u"18 minutes ago"_s;
        QTest::addRow("3 hours") << 180 << u"3 hours ago"_s;
    }

    // Home left for the Library, the minutes pass, Home again: the date says how long ago, at once.
    void datesReadTrueWhenHomeComesBack()
    {
        QFETCH(int, minutesAway);
        QFETCH(QString, reads);
        m_clock.setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0), Qt::LocalTime).toUTC());
        QVERIFY(!openedEarlier(u"Fractions"_s).isEmpty());
        launch();
        QTRY_COMPARE(dateText(), u"just now"_s);

        QVERIFY(m_main->click(u"section_library"_s));
        QTRY_VERIFY(!m_main->shown(u"recentList"_s));
        m_clock.advance(minutesAway * 60);
        QVERIFY(m_main->click(u"section_home"_s));
        QTRY_VERIFY(m_main->shown(u"recentList"_s));
        QCOMPARE(dateText(), reads);
    }

    void datesHoldWestAndEastOfUtc_data()
    {
        QTest::addColumn<QByteArray>("tz");
        QTest::addColumn<QDateTime>("opened"); // wall-clock times where the user is
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("reads");
        const auto at = [](int day, int hour, int minute) { return QDateTime(QDate(2026, 1, day), QTime(hour, minute)); };
        for (const QByteArray &tz : {QByteArray("America/Los_Angeles"), QByteArray("Asia/Tokyo")}) {
            // Los Angeles' day ends in UTC's next; Tokyo's day starts in UTC's last: local days decide.
            QTest::addRow("%s: 10 hours in one day", tz.constData()) << tz << at(15, 1, 0) << at(15, 11, 0) << u"10 hours ago"_s;
            QTest::addRow("%s: evening, next morning", tz.constData()) << tz << at(14, 22, 0) << at(15, 8, 0) << u"yesterday"_s;
            QTest::addRow("%s: over midnight", tz.constData()) << tz << at(14, 23, 50) << at(15, 0, 5) << u"15 minutes ago"_s;
            QTest::addRow("%s: three days", tz.constData()) << tz << at(12, 23, 0) << at(15, 1, 0) << u"3 days ago"_s;
        }
    }

    // A quiz opened in an earlier session, Home shown at a later wall-clock time in the user's own zone.
    void datesHoldWestAndEastOfUtc()
    {
        QFETCH(QByteArray, tz);
        QFETCH(QDateTime, opened);
        QFETCH(QDateTime, now);
        QFETCH(QString, reads);
        useTimeZone(tz);
        // The table's times are read in the zone just set.
        const QDateTime openedThere(opened.date(), opened.time(), Qt::LocalTime);
        const QDateTime nowThere(now.date(), now.time(), Qt::LocalTime);
        QCOMPARE(openedThere.offsetFromUtc(), tz == "Asia/Tokyo" ? 9 * 3600 : -8 * 3600);
        m_clock.setNow(openedThere.toUTC());
        QVERIFY(!openedEarlier(u"Fractions"_s).isEmpty());
        m_clock.setNow(nowThere.toUTC());
        launch();
        QCOMPARE(dateText(), reads);
    }

    // A click on an entry whose file was deleted outside the app: the window says so and offers the entry's
    // removal. Keep (Escape or Return) leaves it listed; Remove from Recents, reached by Tab, takes it away, the
    // other entry stays.
    void deletedFileIsSaidAndItsRemovalOffered()
    {
        QVERIFY(!openedEarlier(u"Kept"_s).isEmpty());
        const QString gone = openedEarlier(u"Photosynthesis <b>2"_s);
        QVERIFY(QFile::remove(gone));
        launch();
        QCOMPARE(recentCount(), 2);
        QTRY_VERIFY(m_main->shown(u"recentName"_s));
        QCOMPARE(m_main->shown(u"recentName"_s)->property("text").toString(), u"Photosynthesis <b>2"_s);

        const auto focusedName = [&] {
            QQuickItem *item = window()->activeFocusItem();
            return item ? item->objectName() : QString();
        };
        for (const Qt::Key answer : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Tab}) {
            QVERIFY(m_main->click(u"recentName"_s));
            QTRY_VERIFY(m_main->popupOpen(u"recentGoneAlert"_s));
            QObject *alert = ScreenTest::findNamed(window()->contentItem(), u"recentGoneAlert"_s);
            QCOMPARE(alert->property("message").toString(), u"\u201CPhotosynthesis <b>2\u201D is no longer there."_s);
            QTRY_VERIFY(alert->property("opened").toBool());
            QTRY_COMPARE(focusedName(), u"keepRecentButton"_s);
            if (answer == Qt::Key_Tab) {
                for (int i = 0; i < 3 && focusedName() != u"removeRecentButton"_s; ++i)
                    QTest::keyClick(window(), Qt::Key_Tab);
                QCOMPARE(focusedName(), u"removeRecentButton"_s);
                QTest::keyClick(window(), Qt::Key_Return);
            } else {
                QTest::keyClick(window(), answer);
            }
            QTRY_VERIFY(m_main->popupGone(u"recentGoneAlert"_s));
            QCOMPARE(recentCount(), answer == Qt::Key_Tab ? 1 : 2);
        }
        QCOMPARE(MacRecentQuizzes::shared().items().size(), 1);
        QCOMPARE(MacRecentQuizzes::shared().items().first().name, u"Kept"_s);
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QGuiApplication app(argc, argv);
    TstHomeRecents t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_homerecents.moc"
