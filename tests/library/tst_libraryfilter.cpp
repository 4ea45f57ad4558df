/*
 * Checks which quiz files the library screen lists, and in what order, for combinations of mode,
 * tag filter and search text. Six files are written once and never changed; the tests vary only
 * the preferences, which hold the tags and the mode, and the default locale. Each test builds a
 * new view model and screen state, changes the filter through the state or its tag bar, and reads
 * back the visible paths. Since preferences and locale belong to the whole process, init() resets
 * both before each test.
 */
#include "CoreKeys.h"
#include "Json.h"
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "TestSupport.h"
#include "TextOrder.h"

#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The library screen's lists, each under Qt's model checker.
void checkModels(LibraryScreenState &state)
{
    // Attached while the models are in their first state, so that later filtering and tag changes
    // are checked as well.
    checkModel(state.tagFilterBar(), state.libraryRows(), state.libraryGrid(), state.projects());
}

const QByteArray quizJson = R"({"questions": {"1": {"type": ["typed"], "prompts": ["One?"], "answers": ["1"]}}})";

Preferences &prefs()
{
    return Preferences::shared();
}

} // namespace

// Which quiz files the library lists: the tag filter (except in the "clean" mode), then the search on
// the name without extension.
class TstLibraryFilter : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;

    // Keeps the order in which the state lists the paths, so comparing the result checks the
    // sorting too.
    QStringList visibleNames(const LibraryScreenState &state) const
    {
        QStringList names;
        for (const QString &path : state.visibleFilePaths())
            names.append(QFileInfo(path).fileName());
        return names;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        LibraryRoot::setCustomLibraryFolder(m_root.path());
        // Written in no particular order, so a sorted list can't come from the order of creation.
        // The names are decoded as UTF-8 because some hold characters outside ASCII.
        for (const char *name : {"Algebra.lumoret", "Straße Quiz.lumoret", "Café.lumoret", "notes.lumoretn",
                                 "Chem \u3164.lumoretn", "Ich bin.lumoret"})
            QVERIFY(TestSupport::writeFile(m_root.filePath(QString::fromUtf8(name)), quizJson));
    }

    void init()
    {
        TestSupport::clearPreferences(prefs());
        // searchFollowsLocale leaves the Turkish locale behind; setting English here also makes
        // case folding independent of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    void visibleFiles_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("tagFilter"); // the tag Algebra, Café and notes carry
        QTest::addColumn<QStringList>("visible");
        // Sorted without regard to case: "notes" stands before "Straße Quiz", while plain
        // character order would put the lower-case name last.
        const QStringList all{"Algebra.lumoret", "Café.lumoret", "Chem \u3164.lumoretn", "Ich bin.lumoret",
                              "notes.lumoretn", "Straße Quiz.lumoret"};
        QTest::newRow("all") << "projects" << "" << false << all;
        QTest::newRow("case folded") << "projects" << "ALGE" << false << QStringList{"Algebra.lumoret"};
        // The upper case of ß is SS, so the six letters of "Straße" match the seven of "STRASSE";
        // comparing letter by letter would miss it.
        QTest::newRow("full case mapping") << "projects" << "STRASSE" << false << QStringList{"Straße Quiz.lumoret"};
        QTest::newRow("diacritics count") << "projects" << "cafe" << false << QStringList{};
        QTest::newRow("accent matches") << "projects" << "CAFÉ" << false << QStringList{"Café.lumoret"};
        // An e followed by the combining accent U+0301 equals the single letter é, while the plain
        // "cafe" above finds nothing.
        QTest::newRow("decomposed accent") << "projects" << "cafe\u0301" << false << QStringList{"Café.lumoret"};
        QTest::newRow("extension not searched") << "projects" << "lumoret" << false << QStringList{};
        // The blank is searched for as typed, so just the three names that contain one remain.
        QTest::newRow("blank counts") << "projects" << " " << false
                                      << QStringList{"Chem \u3164.lumoretn", "Ich bin.lumoret", "Straße Quiz.lumoret"};
        // The search includes the invisible character, which is part of the file name.
        QTest::newRow("name, not title") << "projects" << "chem \u3164" << false << QStringList{"Chem \u3164.lumoretn"};
        QTest::newRow("tag") << "projects" << "" << true << QStringList{"Algebra.lumoret", "Café.lumoret", "notes.lumoretn"};
        // Both conditions must hold: the tag leaves Algebra, Café and notes, and "notes" drops out
        // because it has no "a".
        QTest::newRow("tag and search") << "normal" << "A" << true << QStringList{"Algebra.lumoret", "Café.lumoret"};
        QTest::newRow("simple mode still filters") << "simple" << "" << true
                                                   << QStringList{"Algebra.lumoret", "Café.lumoret", "notes.lumoretn"};
        QTest::newRow("clean: tag ignored") << "clean" << "" << true << all;
        QTest::newRow("clean: search applies") << "clean" << "notes" << true << QStringList{"notes.lumoretn"};
    }

    void visibleFiles()
    {
        QFETCH(QString, mode);
        QFETCH(QString, search);
        QFETCH(bool, tagFilter);
        QFETCH(QStringList, visible);
        prefs().setText(QString::fromLatin1(CoreKeys::LibraryMode), mode);
        const QuizTag tag = *QuizTagStore::createTag(prefs(), QStringLiteral("Exam"));
        QVERIFY(QuizTagStore::createTag(prefs(), QStringLiteral("Unused")));
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {tag}, m_root.filePath(QStringLiteral("Algebra.lumoret"))));
        // The path lies in another folder, yet the rows with the tag expect the library's own
        // Café.lumoret: a tag is matched by file name and not by full path.
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {tag}, QStringLiteral("/elsewhere/Café.lumoret")));
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {tag}, m_root.filePath(QStringLiteral("notes.lumoretn"))));

        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        // Both tags are in the bar, including "Unused", which no file carries.
        QCOMPARE(state.tagFilterBar()->rowCount(), 2);
        // Showing the bar and applying its filter are separate: the simple mode hides the bar but
        // still filters, the clean mode does neither.
        QCOMPARE(state.showsTagFilterBar(), mode != QLatin1String("simple") && mode != QLatin1String("clean"));
        // The id is handed over in lower case, so the filter has to match it whatever its case.
        if (tagFilter)
            state.setSelectedTagFilter(Json::uuidText(tag.id).toLower());
        state.setLibrarySearchText(search);
        QStringList shown = visibleNames(state);
        QCOMPARE(shown, visible);
    }

    // Tapping the bar filters; a tag that no file carries empties the list; the bar follows the store.
    void filterBarDrivesTheList()
    {
        const QuizTag exam = *QuizTagStore::createTag(prefs(), QStringLiteral("Exam"));
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {exam}, m_root.filePath(QStringLiteral("Algebra.lumoret"))));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        TagFilterBarModel *bar = state.tagFilterBar();
        QCOMPARE(bar->rowCount(), 1);
        bar->tapTag(0);
        QCOMPARE(visibleNames(state), QStringList{"Algebra.lumoret"});
        QCOMPARE(state.selectedTagFilter(), Json::uuidText(exam.id));

        // The bar must follow the new tag without a call from here. Biology sorts before Exam, so
        // row 0 now means another tag than it did above.
        QVERIFY(QuizTagStore::createTag(prefs(), QStringLiteral("Biology")));
        QCOMPARE(bar->rowCount(), 2);
        bar->tapTag(0); // Biology
        QVERIFY(state.visibleFilePaths().isEmpty());
        bar->tapAll();
        // All six files written by initTestCase are back; a file added there changes this number.
        QCOMPARE(state.visibleFileCount(), 6);

        QVERIFY(QuizTagStore::deleteTags(prefs(), exam.id).ok());
        QCOMPARE(bar->rowCount(), 1);
    }

    // The search follows the user's locale: in Turkish, capital I folds to dotless ı.
    void searchFollowsLocale()
    {
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        state.setLibrarySearchText(QStringLiteral("ich"));
        QCOMPARE(visibleNames(state), QStringList{"Ich bin.lumoret"});
        // From here the text function is called directly. Turkish lowers "I" to the dotless ı, so
        // "Ich bin" contains "ıch" but no longer "ich", which matched under English just above.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        QCOMPARE(TextOrder::localizedCaseInsensitiveContains(QStringLiteral("Ich bin"), QStringLiteral("ıch")), true);
        QCOMPARE(TextOrder::localizedCaseInsensitiveContains(QStringLiteral("Ich bin"), QStringLiteral("ich")), false);
    }
};

QTEST_MAIN(TstLibraryFilter)
#include "tst_libraryfilter.moc"
