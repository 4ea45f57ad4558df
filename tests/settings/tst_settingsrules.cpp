/*
 * Checks the settings logic without loading a screen, by calling the rule functions and small
 * state objects directly. Most tests put a value in the shared Preferences store, ask a rule for
 * its reading, and then look at the store again to see what was or was not written. The store is
 * cleared before every test and data row, so each starts with nothing stored. Parsing of accent
 * texts and reading of modes are table driven, so a new case is one more row.
 */
#include "AccentColor.h"
#include "AccentSettings.h"
#include "LibraryModeModels.h"
#include "LibraryModeRules.h"
#include "ModelTester.h"
#include "OnboardingRows.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

// The rules the settings and onboarding screens share: the accent text, the library-mode readings, the
// style preview's tabs and the multi-key switch.
class TstSettingsRules : public QObject
{
    Q_OBJECT

private:
    static Preferences &prefs() { return Preferences::shared(); }
    static const QString modeKey() { return QStringLiteral("libraryMode"); }
    // Gives a colour as decimal text, so (26, 43, 60) becomes "26,43,60" and can be compared with
    // a table cell. Alpha is left out and has to be checked separately.
    static QString rgb(const QColor &c) { return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue()); }

private slots:
    // Runs before each test function and each data row. The multi-key test also calls it directly
    // to get an empty store between its blocks.
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    // The rows fix which stored texts count as a colour: after hashes and surrounding white space
    // are dropped, six characters that read as a hexadecimal number. Everything else falls back to
    // the platform accent.
    void accentFromSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected"); // "r,g,b" or "platform"
        QTest::newRow("system") << "system" << "platform";
        QTest::newRow("SYSTEM is six letters, not hex") << "SYSTEM" << "platform";
        QTest::newRow("empty") << "" << "platform";
        QTest::newRow("upper") << "#1A2B3C" << "26,43,60";
        QTest::newRow("no hash") << "1A2B3C" << "26,43,60";
        QTest::newRow("lower") << "#1a2b3c" << "26,43,60";
        // Each hash is dropped, wherever it stands and however many there are. What remains is 1A,
        // 2B and 3C, which is 26, 43 and 60.
        QTest::newRow("two hashes") << "##1A2B3C" << "26,43,60";
        QTest::newRow("hash inside") << "1A#2B3C" << "26,43,60";
        QTest::newRow("spaces and line break") << "  #1A2B3C \n" << "26,43,60";
        QTest::newRow("orange") << "#FF8800" << "255,136,0";
        // The sign takes one of the six places and the rest is read as the number 0x012345, so the
        // parts are 01, 23 and 45, or 1, 35 and 69.
        QTest::newRow("plus sign") << "+12345" << "1,35,69";
        // A minus passes only when the value is zero; the next row, one below zero, is refused.
        QTest::newRow("minus zero") << "-00000" << "0,0,0";
        QTest::newRow("minus nonzero") << "-00001" << "platform";
        QTest::newRow("five digits") << "#12345" << "platform";
        QTest::newRow("seven digits") << "#1234567" << "platform";
        QTest::newRow("eight digits (alpha)") << "#1A2B3CFF" << "platform";
        QTest::newRow("not hex") << "GGGGGG" << "platform";
        QTest::newRow("0x prefix") << "0x1234" << "platform";
        QTest::newRow("system with spaces") << " system" << "platform";
        // The text has six code units, but the mark joins the 5 before it and leaves five
        // characters as a reader counts them. The length rule must count the latter.
        QTest::newRow("combining mark makes five") << QStringLiteral("12345\u0301") << "platform";
        // Six characters that are digits in Unicode but not hexadecimal digits in ASCII, so a
        // parser that accepts any digit would fail this row.
        QTest::newRow("arabic digits") << QStringLiteral("\u0661\u0662\u0663\u0664\u0665\u0666") << "platform";
    }
    void accentFromSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        const QColor color = AccentColor::resolve(stored);
        // The platform accent depends on the machine, so rows marked "platform" are compared with
        // the value asked for at run time instead of a fixed colour.
        QCOMPARE(rgb(color), expected == u"platform" ? rgb(AccentColor::platformAccent()) : expected);
        // The text comparison above doesn't cover alpha, so a see-through colour would pass
        // without this line.
        QCOMPARE(color.alphaF(), 1.0f);
    }

    void accentHexString()
    {
        // Turns an empty result into "none", so an invalid colour can be compared as text like the
        // others.
        auto hex = [](const QColor &color) { return AccentSettings::accentHexString(color).value_or(QStringLiteral("none")); };
        QCOMPARE(hex(QColor::fromRgbF(1, 0, 0)), QStringLiteral("#FF0000"));
        // Half of 255 is 127.5, and the fraction is dropped, not rounded: 127 is 7F. Rounding up
        // would give 80.
        QCOMPARE(hex(QColor::fromRgbF(0.5, 0.5, 0.5)), QStringLiteral("#7F7F7F"));
        // Out of gamut is clamped, so the text always reads back as a colour, never as "system".
        const QColor wide = QColor::fromRgbF(1.2f, -0.1f, 0.5f);
        // 1.2 is held to 1 and becomes FF, -0.1 is held to 0 and becomes 00, and 0.5 gives 7F as
        // above.
        QCOMPARE(hex(wide), QStringLiteral("#FF007F"));
        QCOMPARE(hex(QColor()), QStringLiteral("none"));
        // Every stored colour written back is the same text.
        for (int n : {0, 1, 26, 127, 128, 200, 254, 255}) {
            // The one argument fills all three places, padded to two digits: 1 gives "#010101" and
            // 26 gives "#1A1A1A" once in capitals, the form the writer uses.
            const QString text = QStringLiteral("#%1%1%1").arg(n, 2, 16, QLatin1Char('0')).toUpper();
            QCOMPARE(hex(AccentColor::resolve(text)), text);
        }
    }

    void accentSetAndReset()
    {
        QVERIFY(!AccentSettings::isCustom());
        AccentSettings::setAccentColor(QColor(255, 136, 0));
        QCOMPARE(prefs().textValue(QStringLiteral("customAccentColor")), QStringLiteral("#FF8800"));
        QVERIFY(AccentSettings::isCustom());
        // An invalid colour is stored as "system", which clears the custom accent instead of
        // leaving the old one in force.
        AccentSettings::setAccentColor(QColor());
        QCOMPARE(prefs().textValue(QStringLiteral("customAccentColor")), QStringLiteral("system"));
        prefs().setText(QStringLiteral("customAccentColor"), QString());
        QVERIFY(AccentSettings::isCustom()); // an empty text is not "system": the reset button shows
        AccentSettings::resetAccentColor();
        QCOMPARE(prefs().textValue(QStringLiteral("customAccentColor")), QStringLiteral("system"));
    }

    void iconChoice()
    {
        QCOMPARE(AccentSettings::appIconChoices().size(), 8);
        QCOMPARE(AccentSettings::currentAlternateIconID(), QStringLiteral("default"));
        // The stored icon name and the choice's ID are different texts: "AppIconPink" maps to
        // "pink". A name that is not in the list gives the default choice.
        QCOMPARE(AccentSettings::currentAlternateIconID(QStringLiteral("AppIconPink")), QStringLiteral("pink"));
        QCOMPARE(AccentSettings::currentAlternateIconID(QStringLiteral("Nope")), QStringLiteral("default"));
    }

    // Each screen's reading of the stored mode: all the mode in force, nothing stored or no mode being
    // projects; the onboarding picker shows normal as projects. "-" stands for no stored value.
    void modeReadings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QString>("picker");
        QTest::addColumn<QString>("preview");
        QTest::addColumn<QString>("afterNormalize");
        QTest::addColumn<QString>("compactPager");
        // With nothing stored every reading is projects, yet normalizing writes nothing, so the
        // key is still absent afterwards.
        QTest::newRow("absent") << "-" << "projects" << "projects" << "projects" << "-" << "projects";
        QTest::newRow("simple") << "simple" << "simple" << "simple" << "simple" << "simple" << "simple";
        // The one valid mode on which the readings differ. The picker shows projects, while the
        // settings, the preview and the compact pager keep normal until normalizing rewrites the
        // store.
        QTest::newRow("normal") << "normal" << "normal" << "projects" << "normal" << "projects" << "normal";
        QTest::newRow("projects") << "projects" << "projects" << "projects" << "projects" << "projects" << "projects";
        QTest::newRow("teacher") << "teacher" << "teacher" << "teacher" << "teacher" << "teacher" << "teacher";
        // Mode texts are case sensitive, so "Teacher" is no mode. It reads as projects and
        // normalizing replaces it with "projects".
        QTest::newRow("capital T") << "Teacher" << "projects" << "projects" << "projects" << "projects" << "projects";
        QTest::newRow("empty") << "" << "projects" << "projects" << "projects" << "projects" << "projects";
    }
    void modeReadings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, settings);
        QFETCH(QString, picker);
        QFETCH(QString, preview);
        QFETCH(QString, afterNormalize);
        QFETCH(QString, compactPager);
        // For the "-" row nothing is written, which leaves the key truly absent rather than
        // holding a dash.
        if (stored != u"-")
            prefs().setText(modeKey(), stored);
        QCOMPARE(libraryModeText(LibraryModeRules::settingsSelection()), settings);
        QCOMPARE(libraryModeText(LibraryModeRules::pickerSelection()), picker);
        QCOMPARE(libraryModeText(LibraryModeRules::previewSelection()), preview);
        QCOMPARE(libraryModeText(LibraryModeRules::compactPagerSelection()), compactPager);
        QCOMPARE(prefs().textValue(modeKey()).value_or(QStringLiteral("-")), stored); // reading writes nothing
        // Must come after the four readings and the check that they wrote nothing, because this is
        // the step that changes the store.
        LibraryModeRules::normalizeStoredMode();
        QCOMPARE(prefs().textValue(modeKey()).value_or(QStringLiteral("-")), afterNormalize);
    }

    void modeTableAndOffers()
    {
        // Titles and mode names are crossed: the mode called normal is titled "Developer", and the
        // mode called projects is titled "Normal". Mixing the two up would offer users the wrong
        // mode.
        QCOMPARE(LibraryModeRules::titleText(LibraryMode::normal), QStringLiteral("Developer"));
        QCOMPARE(LibraryModeRules::titleText(LibraryMode::projects), QStringLiteral("Normal"));
        QCOMPARE(LibraryModeRules::captionText(LibraryMode::projects),
                 QStringLiteral("Create quizzes and group them with Documents or Folders."));

        LibraryModeListModel offered;
        checkModel(&offered);
        auto titles = [&offered] {
            QStringList out;
            for (int row = 0; row < offered.rowCount(); ++row)
                out << offered.data(offered.index(row), LibraryModeListModel::TitleRole).toString();
            return out;
        };
        QCOMPARE(titles(), (QStringList{"Simple", "Normal", "Clean", "Teacher"}));
        // The lookup takes the mode's own name, not its title. "Normal" is in the list of titles
        // just above, but that row is projects, so the mode normal is not found.
        QCOMPARE(offered.indexOf(QStringLiteral("normal")), -1);
        offered.setDeveloperMode(true);
        QCOMPARE(titles(), (QStringList{"Simple", "Developer", "Normal", "Clean", "Teacher"}));
        // Developer mode puts the extra row second, not last, so the rows after it move down by
        // one and a row number kept from before no longer fits.
        QCOMPARE(offered.indexOf(QStringLiteral("normal")), 1);
    }

    void settingFollowsOtherWindows()
    {
        // The object and its spies exist before the store is written, so the signals counted below
        // come from changes made elsewhere and not through its own setters.
        LibraryModeSetting setting;
        QSignalSpy mode(&setting, &LibraryModeSetting::modeChanged);
        QSignalSpy developer(&setting, &LibraryModeSetting::developerModeChanged);
        prefs().setText(modeKey(), QStringLiteral("clean"));
        prefs().setBool(QStringLiteral("debugMeEverything"), true);
        // One write gives exactly one signal, and it arrives without an event loop turn, since
        // nothing waits between the write and this count.
        QCOMPARE(mode.size(), 1);
        QCOMPARE(developer.size(), 1);
        QCOMPARE(setting.settingsCaption(), QStringLiteral("Removes certain things from the UI."));
        setting.setMode(QStringLiteral("Clean")); // no mode: ignored
        QCOMPARE(prefs().textValue(modeKey()), QStringLiteral("clean"));
        setting.setMode(QStringLiteral("normal"));
        // For the same stored mode the two captions differ: the picker treats normal as projects
        // and shows that caption, while the settings screen describes normal itself.
        QCOMPARE(setting.pickerCaption(), QStringLiteral("Create quizzes and group them with Documents or Folders."));
        QCOMPARE(setting.settingsCaption(), QStringLiteral("Developer Features. Why are you here."));
    }

    void previewTabs()
    {
        auto titles = [](LibraryMode mode, bool trophies) {
            QStringList out;
            for (const LibraryModeRules::PreviewTab &tab : LibraryModeRules::previewTabs(mode, trophies))
                out << tab.title;
            return out.join(u',');
        };
        // Simple mode has a fixed pair of tabs, so the trophies switch being on adds nothing here.
        // In teacher mode it adds Trophies right after Library.
        QCOMPARE(titles(LibraryMode::simple, true), QStringLiteral("Tests,Stars"));
        QCOMPARE(titles(LibraryMode::teacher, true), QStringLiteral("Library,Trophies,Planner,Converter,Web Builder,Maker"));
        QCOMPARE(titles(LibraryMode::normal, false), QStringLiteral("Library,Planner,Analytics,Maker"));
        QCOMPARE(titles(LibraryMode::clean, false), QStringLiteral("Library,Planner,Maker"));
        QVERIFY(LibraryModeRules::previewLargeTitles(LibraryMode::simple));
        QVERIFY(!LibraryModeRules::previewLargeTitles(LibraryMode::projects));
        // projects and clean show the same tabs but are told apart
        QVERIFY(LibraryModeRules::previewIdentity(LibraryMode::projects, false)
                != LibraryModeRules::previewIdentity(LibraryMode::clean, false));
        // The identity joins the mode and the trophies switch, so it changes when either does,
        // even where the titles alone would look alike.
        QCOMPARE(LibraryModeRules::previewIdentity(LibraryMode::teacher, true), QStringLiteral("teacher-true"));

        // The preview's model follows the mode and the trophies switch; a text that is no mode shows projects.
        PreviewTabModel preview;
        checkModel(&preview);
        const auto shown = [&preview] {
            QStringList out;
            for (int row = 0; row < preview.rowCount(); ++row)
                out << preview.index(row).data(PreviewTabModel::TitleRole).toString();
            return out.join(u',');
        };
        preview.setMode(QStringLiteral("simple"));
        preview.setTrophies(true);
        QCOMPARE(shown(), QStringLiteral("Tests,Stars"));
        preview.setMode(QStringLiteral("teacher"));
        QCOMPARE(shown(), titles(LibraryMode::teacher, true));
        preview.setMode(QStringLiteral("no such mode"));
        // The model reports the mode it fell back to, not the text it was given. The trophies
        // switch set earlier stays on through the mode changes, as the tabs below show.
        QCOMPARE(preview.mode(), QStringLiteral("projects"));
        QCOMPARE(shown(), titles(LibraryMode::projects, true));
    }

    void multiKeyToggle()
    {
        const QStringList keys{QStringLiteral("studyflashcards"), QStringLiteral("apkg")};
        {
            // Nothing stored: building fills both with the default.
            MultiKeyToggleState toggle;
            // Keys and default are set first, because create() is the step that fills the unset
            // keys from them and picks the starting position.
            toggle.setKeys(keys);
            toggle.create();
            QCOMPARE(prefs().boolValue(keys[0]), false);
            QCOMPARE(prefs().boolValue(keys[1]), false);
            QVERIFY(!toggle.isOn());
        }
        // The block above has ended, so its toggle is gone before the store is cleared and can't
        // react to the clearing.
        init();
        {
            // Only unset keys get the default; the switch starts from the first key.
            prefs().setBool(keys[0], true);
            MultiKeyToggleState toggle;
            toggle.setKeys(keys);
            toggle.create();
            QCOMPARE(prefs().boolValue(keys[0]), true);
            QCOMPARE(prefs().boolValue(keys[1]), false);
            QVERIFY(toggle.isOn());
            // The switch already stands on, so it is turned off first to make the next call a real
            // change. That change writes every key, which takes the second one from false to true.
            toggle.setIsOn(false);
            toggle.setIsOn(true);
            QCOMPARE(prefs().boolValue(keys[1]), true);
            // Later changes elsewhere do not move the switch.
            prefs().setBool(keys[0], false);
            QVERIFY(toggle.isOn());
        }
        init();
        {
            // A value of another kind is left alone and the switch starts at the default.
            prefs().setText(keys[0], QStringLiteral("yes"));
            MultiKeyToggleState toggle;
            toggle.setKeys(keys);
            toggle.setDefaultValue(true);
            toggle.create();
            // The text counts as set, so the default is not written over it. It is no switch
            // position either, so the toggle starts from the default, true, which also fills the
            // second key.
            QCOMPARE(prefs().textValue(keys[0]), QStringLiteral("yes"));
            QCOMPARE(prefs().boolValue(keys[1]), true);
            QVERIFY(toggle.isOn());
        }
    }
};

QTEST_MAIN(TstSettingsRules)
#include "tst_settingsrules.moc"
