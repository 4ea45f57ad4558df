/*
 * Holds the table of preference keys against a second list kept by hand, and checks that reads and
 * writes follow the table. One slot goes from the list to the table and another from the table to
 * the list, so a key that is dropped, altered or added without a pin fails. The slots that store
 * values use a preference file of their own in a temporary folder. The last two hand the source
 * tree to Python scripts and pass or fail by their exit code.
 */
#include "PreferenceKeys.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using Type = Preferences::Type;
using namespace Qt::StringLiterals;

namespace {

// One expected table entry. It repeats the values in plain form and doesn't take them from the
// table, since a copy would change along with it and notice nothing.
struct Pin
{
    // Doubles as the name of the test row, through which the entry is found again.
    const char *name;
    // For a family of keys this is the prefix, with its final "-"; the rest of the key is added at
    // run time.
    const char *text;
    Type type;
    // An invalid QVariant says that the key has no default. That differs from QString(), which is
    // a valid default that happens to be empty.
    QVariant fallback;
};

// The texts, types and defaults the application has stored its preferences under.
const QList<Pin> &pins()
{
    const QVariant none;
    // Built on the first call and kept, so the returned reference stays valid. Some keys are
    // easily confused: QuizLibraryBackground and QuizLibraryBackgroundFlag are separate, and their
    // texts differ only by "AB_".
    static const QList<Pin> list{
        {"LocalModelUrl", "localModelURL", Type::Text, QString()},
        {"LocalModelName", "localModelName", Type::Text, QString()},
        {"LibraryMode", "libraryMode", Type::Text, QStringLiteral("projects")},
        {"CustomAccentColor", "customAccentColor", Type::Text, QStringLiteral("system")},
        {"LibraryBackground", "libraryBackground", Type::Text, QStringLiteral("none")},
        {"TeacherShowAnswers", "teacherShowAnswers", Type::Bool, true},
        {"DisplayName", "displayName", Type::Text, QString()},
        {"QuizLibraryBackground", "AB_quizLibraryBackground", Type::Bool, false},
        {"LibraryFolderBookmark", "macLibraryFolderBookmark", Type::Bytes, none},
        {"RecentlyDeletedMetadata", "recentlyDeletedMetadata", Type::Bytes, none},
        {"QuizPoints", "quizPoints", Type::Int, qint64(0)},
        {"TrophyOverridePrefix", "trophyOverride-", Type::Bool, none},
        {"DebugMeEverything", "debugMeEverything", Type::Bool, false},
        {"HasShownWelcome", "hasShownWelcome", Type::Bool, false},
        {"RecentQuizzes", "recentQuizzes", Type::Bytes, none},
        {"MacRecentQuizzes", "macRecentQuizzes", Type::Bytes, none},
        {"AnkiMode", "ankimode", Type::Bool, false},
        {"AB", "AB", Type::Bool, true},
        {"Apkg", "apkg", Type::Bool, false},
        {"RelayoutOverride", "AB_relayout_override", Type::Bool, none},
        {"ScannerRedesign", "AB_scannerredesign", Type::Bool, false},
        {"GlassyApkg", "glassyapkg", Type::Bool, false},
        {"UseListLayout", "useListLayout", Type::Bool, false},
        {"QuizColorPrefix", "quizColor-", Type::Int, none},
        {"QuizColor2Prefix", "quizColor2-", Type::Int, none},
        {"QuizSymbolPrefix", "quizSymbol-", Type::Int, qint64(0)},
        {"QuizPinnedPrefix", "quizPinned-", Type::Bool, false},
        {"QuizAccentColorPrefix", "quizAccentColor-", Type::Int, none},
        {"QuizAccentColor2Prefix", "quizAccentColor2-", Type::Int, none},
        {"QuizTagsAll", "quizTags.allTags", Type::Bytes, none},
        {"QuizTagsAssignments", "quizTags.fileAssignments", Type::Bytes, none},
        {"PlannerExams", "lumoretPlannerExams", Type::Bytes, none},
        {"WidgetData", "sharedWidgetData", Type::Bytes, none},
        {"WidgetExams", "sharedExams", Type::Bytes, none},
        {"StudyFlashcards", "studyflashcards", Type::Bool, false},
        {"QuestionStats", "lumoretQuestionStats", Type::Bytes, none},
        {"AttemptLog", "lumoretAttemptLog", Type::Bytes, none},
        {"LibraryBackgroundRev", "libraryBackgroundRev", Type::Int, qint64(0)},
        {"AnalyticsOptOut", "analyticsOptOut", Type::Bool, false},
        {"ShareDisplayName", "shareDisplayName", Type::Text, QString()},
        {"ClassKitAssignments", "classKitAssignments", Type::Bytes, none},
        {"ABRemoteConfigCache", "abRemoteConfigCache", Type::Bytes, none},
        {"ABInstallID", "abInstallID", Type::Text, none},
        {"ShowGearVariant", "AB_showGearVariant", Type::Bool, false},
        {"WorksheetScanLibrary", "AB_worksheetscanlibrary", Type::Bool, false},
        {"RefreshInToolbar", "AB_refreshintoolbar", Type::Bool, false},
        {"MakerRedesign", "AB_makerredesign", Type::Bool, false},
        {"Engagement", "AB_engagement", Type::Bool, false},
        {"FolderNavigation", "AB_foldernavi", Type::Bool, false},
        {"NonScroll", "AB_nonscroll", Type::Bool, false},
        {"SymbolsPlus", "AB_symbolsplus", Type::Bool, false},
        {"CardExpand", "AB_cardexpand", Type::Bool, false},
        {"CardExpandRe", "AB_cardexpandre", Type::Bool, false},
        {"CircleList", "AB_circlelist", Type::Bool, false},
        {"ToolbarAssist", "AB_toolbarassist", Type::Bool, false},
        {"ToolTeacher", "AB_toolteacher", Type::Bool, false},
        {"Relayout", "AB_relayout", Type::Bool, true},
        {"GlassyScan", "glassyscan", Type::Bool, false},
        {"GlassyAnki", "glassyanki", Type::Bool, false},
        {"UseRedesignedScanner", "useRedesignedScanner", Type::Bool, false},
        {"LiquidGlassFolderCards", "ab_liquidGlassFolderCards", Type::Bool, false},
        {"QuizLibraryBackgroundFlag", "quizLibraryBackground", Type::Bool, false},
        {"ExplanationUnsupported", "explanationunsup", Type::Bool, false},
        {"TrophiesOn", "trophieson", Type::Bool, false},
    };
    return list;
}

// Finds an entry by its name, not by its stored text, with case taken into account. Gives null
// when the table has no such name, so the caller has to check before using it.
const PreferenceKeys::Entry *entryNamed(const QString &name)
{
    for (const PreferenceKeys::Entry &entry : PreferenceKeys::all()) {
        if (QLatin1String(entry.name) == name)
            return &entry;
    }
    return nullptr;
}

} // namespace

class Tst_preferencekeys : public QObject
{
    Q_OBJECT

private slots:
    // Stored preference files depend on these texts and defaults: the table must keep them.
    void keysKeepTheirTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Type>("type");
        QTest::addColumn<QVariant>("fallback");
        // The rows come from the pins and not from the table. A key that vanished from the table
        // thus still has a row, and that row fails.
        for (const Pin &pin : pins())
            QTest::newRow(pin.name) << QString::fromLatin1(pin.text) << pin.type << pin.fallback;
    }

    void keysKeepTheirTexts()
    {
        // The row's tag is the pin's name, so no column is needed for it.
        const PreferenceKeys::Entry *entry = entryNamed(QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY2(entry, "the key left the table");
        QTEST(QString::fromLatin1(entry->text), "text");
        QTEST(entry->type, "type");
        // An invalid default equals only another invalid one. Giving a key without a default the
        // value false or an empty text therefore fails here, though a read by text would give the
        // same result.
        QTEST(entry->fallback, "fallback");
    }

    // A key added to the table gets a pin above, and no two keys share a text.
    void everyKeyIsPinnedOnce()
    {
        // Names are enough here, as the row for each pin compares the text, type and default.
        QSet<QString> pinned;
        for (const Pin &pin : pins())
            pinned.insert(QString::fromLatin1(pin.name));
        QSet<QString> texts;
        for (const PreferenceKeys::Entry &entry : PreferenceKeys::all()) {
            QVERIFY2(pinned.contains(QString::fromLatin1(entry.name)), entry.name);
            // Two keys with one text would overwrite each other's stored value.
            QVERIFY2(!texts.contains(QString::fromLatin1(entry.text)), entry.text);
            texts.insert(QString::fromLatin1(entry.text));
        }
    }

    // The typed accessors read the table's default while nothing is stored, and what was written after.
    void accessorsReadDefaultsAndValues()
    {
        // Declared before the preferences, so it is destroyed after them and the folder is still
        // there for as long as they are.
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(QStringLiteral("p.json")));
        using namespace PreferenceKeys;
        QCOMPARE(TeacherShowAnswers.read(prefs), true);
        QCOMPARE(LibraryMode.read(prefs), QStringLiteral("projects"));
        QCOMPARE(QuizPoints.read(prefs), qint64(0));
        // A key without a default reads as an empty optional through its accessor, which lets a
        // caller tell "never stored" from an empty value.
        QCOMPARE(ABInstallID.read(prefs), std::nullopt);
        QCOMPARE(PlannerExams.read(prefs), std::nullopt);

        TeacherShowAnswers.write(prefs, false);
        LibraryMode.write(prefs, QStringLiteral("teacher"));
        QuizPoints.write(prefs, 12);
        PlannerExams.write(prefs, QByteArray("[]"));
        // Written through the key and read back by its text, which shows that the accessor stores
        // under exactly that text.
        QCOMPARE(prefs.boolValue(QStringLiteral("teacherShowAnswers")), false);
        QCOMPARE(LibraryMode.read(prefs), QStringLiteral("teacher"));
        QCOMPARE(QuizPoints.read(prefs), qint64(12));
        QCOMPARE(PlannerExams.read(prefs), QByteArray("[]"));
        // A value of another type reads as the default.
        prefs.setText(QStringLiteral("quizPoints"), QStringLiteral("12"));
        // The text "12" is not converted to the number 12. It also replaced the 12 stored earlier,
        // so the default of 0 is what remains.
        QCOMPARE(QuizPoints.read(prefs), qint64(0));

        // The key is the prefix and the given name joined as they are: "quizPinned-" and
        // "a.lumoret".
        QCOMPARE(QuizPinnedPrefix.key(QStringLiteral("a.lumoret")), QStringLiteral("quizPinned-a.lumoret"));
        QVERIFY(QuizPinnedPrefix.isFamily(QStringLiteral("quizPinned-a.lumoret")));
        // The "-" belongs to the prefix, so the word without it is not a member of the family.
        QVERIFY(!QuizPinnedPrefix.isFamily(QStringLiteral("quizPinned")));
        QVERIFY(LibraryMode.is(QStringLiteral("libraryMode")));
        QVERIFY(!LibraryMode.is(QStringLiteral("librarymode")));
    }

    // Reading a key by its text gives the table's default while nothing of the key's type is stored: for
    // every key, for a key of each family, and not for a value of another type. Keys without a default,
    // and keys outside the table, read as false, 0 or empty.
    void readsByTextTakeTheTablesDefault()
    {
        QTemporaryDir dir;
        Preferences prefs(dir.filePath(QStringLiteral("p.json")));
        // Picks the reader that fits the type, so that one loop can cover the whole table. Bytes
        // has no case, and the loop leaves those entries out.
        const auto read = [&prefs](const QString &key, Type type) -> QVariant {
            switch (type) {
            case Type::Bool: return prefs.flag(key);
            case Type::Int: return prefs.integer(key);
            case Type::Text: return prefs.text(key);
            default: return {};
            }
        };
        // What a read by text gives for an entry without a default, where the typed accessor would
        // give an empty optional.
        const auto empty = [](Type type) -> QVariant {
            switch (type) {
            case Type::Bool: return false;
            case Type::Int: return qint64(0);
            case Type::Text: return QString();
            default: return {};
            }
        };
        for (const PreferenceKeys::Entry &entry : PreferenceKeys::all()) {
            // Bytes are also what the loop stores as the value of a wrong type, which would be the
            // right type for these entries.
            if (entry.type == Type::Bytes)
                continue;
            // A family's prefix is not a whole key, so a file name completes it: "quizSymbol-"
            // becomes "quizSymbol-Algebra.lumoret".
            const QString key = QString::fromLatin1(entry.text) + (entry.prefix ? u"Algebra.lumoret"_s : QString());
            // For example, AB_relayout expects true from the table, while
            // "quizColor-Algebra.lumoret" has no default there and expects 0.
            const QVariant expected = entry.fallback.isValid() ? entry.fallback : empty(entry.type);
            // Read twice, first with nothing stored and then with bytes under the same key. Both
            // have to give the default.
            QVERIFY2(read(key, entry.type) == expected, entry.name);
            prefs.setBytes(key, "1"); // another type
            QVERIFY2(read(key, entry.type) == expected, entry.name);
            // Leaves the file as it was, so that the checks after the loop also start with nothing
            // stored.
            prefs.remove(key);
        }
        QCOMPARE(prefs.flag(u"notAKey"_s), false);
        QCOMPARE(prefs.integer(u"notAKey"_s), qint64(0));
        QCOMPARE(prefs.text(u"notAKey"_s), QString());
        // A default of another type than the read's is not taken.
        QCOMPARE(prefs.flag(u"libraryMode"_s), false);
        // The default of true is not turned into the text "true".
        QCOMPARE(prefs.text(u"teacherShowAnswers"_s), QString());
        // The stored value wins over the default.
        prefs.setBool(u"AB_relayout"_s, false);
        prefs.setText(u"libraryMode"_s, u"teacher"_s);
        prefs.setInt(u"quizSymbol-Algebra.lumoret"_s, 4);
        // The table's default is true here, so a stored false has to count as a value and not as
        // nothing stored.
        QCOMPARE(prefs.flag(u"AB_relayout"_s), false);
        QCOMPARE(prefs.text(u"libraryMode"_s), u"teacher"_s);
        QCOMPARE(prefs.integer(u"quizSymbol-Algebra.lumoret"_s), qint64(4));
    }

    // No source of the application spells a key's text again (comments may name keys).
    void keysWrittenOnce() { runCheck(QStringLiteral(KEYS_SCRIPT)); }

    // No source gives a read a default of its own: the table's is the only one.
    void defaultsWrittenOnce() { runCheck(QStringLiteral(DEFAULTS_SCRIPT)); }

private:
    static void runCheck(const QString &scriptPath)
    {
        // The script's path comes from a macro set by the build, and the source folder from the
        // environment.
        QProcess script;
        script.start(QStringLiteral("/usr/bin/python3"), {scriptPath, qEnvironmentVariable("LUMORET_SOURCE_DIR")});
        // Waits without a time limit; a script that could not be started gives false at once. A
        // failing QVERIFY returns from this helper alone, but it still marks the calling slot as
        // failed.
        QVERIFY(script.waitForFinished(-1));
        // Both streams go into the failure message, so the lines the script complains about appear
        // in the test's own output.
        const QByteArray out = script.readAllStandardOutput() + script.readAllStandardError();
        // The exit code means something only after a normal exit, so a crash is ruled out first.
        QVERIFY2(script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0, out.constData());
    }
};

// The slots need no window, so a core application is enough and the test runs without a display.
QTEST_GUILESS_MAIN(Tst_preferencekeys)
#include "tst_preferencekeys.moc"
