#include "FakeLanguageModel.h"
#include "FullDisk.h"
#include "Preferences.h"
#include "ScreenTest.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(LumoretSettingsPlugin)
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

using namespace Qt::StringLiterals;

// The preferences live on a 2 MB tmpfs; it must be in place before the store is first used.
static FullDisk *disk = nullptr;

using ScreenTest::click;

// A setting changed while the disk is full: the stored file stays as it was and the settings screen says why.
class Tst_settingsfulldisk : public QObject
{
    Q_OBJECT

    static std::optional<bool> storedListLayout()
    {
        return Preferences(Preferences::shared().filePath()).boolValue(u"useListLayout"_s);
    }

private slots:
    void initTestCase()
    {
        if (!disk->mounted())
            QSKIP(qPrintable(disk->skipReason()));
        ScreenTest::useAppStyle();
        QVERIFY(Preferences::shared().filePath().startsWith(disk->path()));
    }

    void fullDiskKeepsTheStoredSettingsAndSaysWhy()
    {
        FakeLanguageModel model;
        ScreenTest::Screen screen({&model}, "import Lumoret.Settings", "SettingsView { anchors.fill: parent }", QSize(700, 900));
        QVERIFY(screen.window);
        QVERIFY(QTest::qWaitForWindowExposed(screen.window));
        QVERIFY(!screen.visibleItem(u"settingsSaveFailure"_s));
        click(screen.window, screen.visibleItem(u"compactModeSwitch"_s));
        QTRY_COMPARE(storedListLayout(), std::optional<bool>(true));

        QVERIFY(disk->fill());
        click(screen.window, screen.visibleItem(u"compactModeSwitch"_s));
        QTRY_VERIFY(screen.visibleItem(u"settingsSaveFailure"_s));
        QCOMPARE(screen.visibleItem(u"settingsSaveFailure"_s)->property("text").toString(),
                 u"Couldn't save the settings: there isn't enough space on the disk."_s);
        QCOMPARE(storedListLayout(), std::optional<bool>(true));

        // With room again the next change stores both and the line goes.
        QVERIFY(disk->makeRoom());
        click(screen.window, screen.visibleItem(u"studyFlashcardsSwitch"_s));
        QTRY_VERIFY(!screen.visibleItem(u"settingsSaveFailure"_s));
        QCOMPARE(storedListLayout(), std::optional<bool>(false));
    }
};

LUMORET_FULL_DISK_MAIN(Tst_settingsfulldisk, "XDG_CONFIG_HOME")
#include "tst_settingsfulldisk.moc"
