#include "CardAppearance.h"
#include "FakeRecentlyDeletedBin.h"
#include "LibraryKeys.h"
#include "LibraryListModel.h"
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "RecentlyDeletedStore.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The library screen's lists, each under Qt's model checker.
void checkModels(LibraryScreenState &state)
{
    checkModel(state.tagFilterBar(), state.libraryRows(), state.libraryGrid(), state.projects());
}

const QByteArray quizJson = R"({"questions": {"1": {"type": ["2choice"], "prompts": ["Two plus two?"],
    "checkanswers": ["4"], "wronganswers": ["3, 5"]}}})";

using Kind = LibraryListModel::Kind;

// "kind" or "kind:title" per row, joined by blanks.
QString words(const LibraryListModel *model)
{
    QStringList out;
    for (const LibraryListModel::Row &row : model->rows()) {
        const QString kind = LibraryListModel::kindText(row.kind);
        out.append(row.path.isEmpty() && row.kind != Kind::Header ? kind : kind + u':' + row.title);
    }
    return out.join(u' ');
}

} // namespace

// The library screen's state without a window: the grid and list it builds from a folder, the search,
// and the file actions on disk.
class TstLibraryScreen : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_root;
    RecentlyDeletedStore m_bin{m_root.path()};
    Preferences &prefs() { return Preferences::shared(); }
    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString quiz(const QString &relative)
    {
        TestSupport::writeFile(path(relative), quizJson);
        return path(relative);
    }
    static QString key(const char *prefix, const QString &file) { return CardAppearance::key(prefix, file); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        LibraryRoot::setCustomLibraryFolder(m_root.path());
    }

    void init()
    {
        TestSupport::clearPreferences(prefs());
        QDir(m_root.path()).removeRecursively();
        QDir().mkpath(m_root.path());
        prefs().setText(QLatin1String(LibraryKeys::LibraryMode), QStringLiteral("normal"));
    }

    // A small folder: the special cards, the folder, a pinned quiz of the subfolder, then the quizzes by
    // name, each with the look read through the card rules (a hand-edited index never reaches the card).
    void gridAndListOfASmallFolder()
    {
        quiz(QStringLiteral("beta.lumoret"));
        const QString alpha = quiz(QStringLiteral("alpha.lumoretn"));
        const QString deep = quiz(QStringLiteral("Sub/deep.lumoret"));
        prefs().setBool(key(LibraryKeys::QuizPinnedPrefix, deep), true);
        prefs().setInt(key(LibraryKeys::QuizColorPrefix, alpha), 99);  // outside the palette: absent
        prefs().setInt(key(LibraryKeys::QuizSymbolPrefix, alpha), 99); // outside the list: the first
        prefs().setInt(key(LibraryKeys::QuizColor2Prefix, alpha), 4);

        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QCOMPARE(words(state.libraryGrid()),
                 QStringLiteral("allQuizzes archive newFolder folder:Sub pinnedFile:deep file:alpha file:beta"));
        QCOMPARE(words(state.libraryRows()), QStringLiteral("allQuizzes archive header:Pinned pinnedFile:deep "
                                                            "header:Folders newFolder folder:Sub file:alpha file:beta"));

        CardAppearance cards(prefs());
        QCOMPARE(state.libraryGrid()->rows().at(5).path, alpha);
        QCOMPARE(state.libraryGrid()->rows().at(5).extension, QStringLiteral("LUMORETN"));
        // A card's look is read when it shows, and that first read stores its colour.
        QCOMPARE(cards.colorIndex(alpha), -1);
        const LibraryListModel::Look card = state.libraryGrid()->look(5);
        const int first = cards.colorIndex(alpha);
        QVERIFY2(first >= 0 && first < CardAppearance::PaletteSize, "the card stored a colour of the palette");
        QCOMPARE(card.firstColor, cards.cardPalette().at(first));
        QCOMPARE(card.secondColor, cards.cardPalette().at(4));
        QCOMPARE(card.symbolName, cards.cardSymbols().first().name);
        QVERIFY(state.libraryGrid()->look(4).pinned);

        // Pinning redraws the cards without a rescan; the pinned ones come in the library scan's order.
        prefs().setBool(key(LibraryKeys::QuizPinnedPrefix, alpha), true);
        QCOMPARE(words(state.libraryGrid()), QStringLiteral("allQuizzes archive newFolder folder:Sub pinnedFile:deep "
                                                            "pinnedFile:alpha file:alpha file:beta"));
    }

    // A keystroke narrows the grid to the matching quizzes alone, reading and writing no preference.
    void searchNarrowsTheGrid()
    {
        quiz(QStringLiteral("Maths.lumoret"));
        quiz(QStringLiteral("History.lumoret"));
        quiz(QStringLiteral("Math Facts.lumoret"));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QSignalSpy written(&prefs(), &Preferences::valueChanged);

        state.setLibrarySearchText(QStringLiteral("MATH"));
        QCOMPARE(words(state.libraryGrid()), QStringLiteral("file:Math Facts file:Maths"));
        QCOMPARE(words(state.libraryRows()), QStringLiteral("file:Math Facts file:Maths"));
        state.setLibrarySearchText(QStringLiteral(" "));
        QCOMPARE(words(state.libraryGrid()), QStringLiteral("file:Math Facts"));
        state.setLibrarySearchText(QString());
        QCOMPARE(state.libraryGrid()->rowCount(), 3 + 3);
        QCOMPARE(written.count(), 0);
    }

    // Typed one key at a time, narrowed from what shows, then widened, the search shows what a fresh
    // screen shows for the same text and settings, in the grid and in the list: also when the tag filter,
    // the mode or the layout changes between two keys ("#tag" picks the "Exam" tag, "#all" drops it,
    // "#clean" and "#normal" the mode, "#list" and "#grid" the layout). A file that arrives mid-search
    // shows when it matches.
    void searchTypedKeyByKey_data()
    {
        QTest::addColumn<QStringList>("typed");
        QTest::newRow("narrowing") << QStringList{"m", "ma", "mat", "math", "math f"};
        QTest::newRow("widening") << QStringList{"math f", "math ", "math", "m", ""};
        QTest::newRow("deleting back") << QStringList{"a", "ab", "abc", "ab", "abe"};
        QTest::newRow("another word") << QStringList{"ma", "his", "h", "th"};
        QTest::newRow("folded") << QStringList{"É", "é", "ét", "ÉTU"};
        QTest::newRow("tag between keys") << QStringList{"a", "#tag", "al", "#all", "alg", "#tag", "a"};
        QTest::newRow("tag then narrowing") << QStringList{"#tag", "m", "ma", "#all", "mat", "math"};
        QTest::newRow("mode between keys") << QStringList{"#tag", "a", "#clean", "al", "#normal", "alg"};
        QTest::newRow("layout between keys") << QStringList{"#list", "m", "ma", "#grid", "mat", "#list", "m", ""};
    }
    void searchTypedKeyByKey()
    {
        QFETCH(QStringList, typed);
        for (const char *name : {"Maths", "History", "Math Facts", "Études", "Algebra", "Abe", "Abc Book", "Label"})
            quiz(QString::fromUtf8(name) + QStringLiteral(".lumoret"));
        const Result<QuizTag> exam = QuizTagStore::createTag(prefs(), QStringLiteral("Exam"));
        QVERIFY(exam);
        for (const char *name : {"Maths", "Algebra", "Abc Book"})
            QVERIFY(QuizTagStore::setTagIDs(prefs(), {*exam}, path(QString::fromUtf8(name) + QStringLiteral(".lumoret"))));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QString text;
        QString tag; // the selected tag's id, "" for all files
        const auto apply = [&tag](LibraryScreenState &screen) {
            screen.setSelectedTagFilter(tag);
        };
        // Both models read: the list's rows are built when they are asked for.
        const auto shown = [](LibraryScreenState &screen) {
            return QStringList{screen.visibleFilePaths().join(u'|'), words(screen.libraryGrid()),
                               words(screen.libraryRows())};
        };
        const auto fresh = [&] {
            LumoretViewModel other;
            LibraryScreenState screen(&other, {});
            checkModels(screen);
            apply(screen);
            screen.setLibrarySearchText(text);
            return shown(screen);
        };
        for (const QString &step : std::as_const(typed)) {
            if (step == u"#tag" || step == u"#all") {
                tag = step == u"#tag" ? exam->id.toString() : QString();
                apply(state);
            } else if (step == u"#clean" || step == u"#normal") {
                prefs().setText(QLatin1String(LibraryKeys::LibraryMode), step.sliced(1));
            } else if (step == u"#list" || step == u"#grid") {
                state.setUseListLayout(step == u"#list");
            } else {
                text = step;
                state.setLibrarySearchText(text);
            }
            QCOMPARE(shown(state), fresh());
        }
        quiz(QStringLiteral("Math Late.lumoret"));
        vm.library().loadFiles();
        QCOMPARE(shown(state), fresh());
        text += u'a';
        state.setLibrarySearchText(text);
        QCOMPARE(shown(state), fresh());
    }

    // Delete moves the file to Recently Deleted and only then forgets its look and tags; when the move
    // fails, the file keeps both and the user is told.
    void deleteKeepsLookAndTagsUntilTheMoveSucceeds()
    {
        const QString file = quiz(QStringLiteral("Keep.lumoret"));
        prefs().setInt(key(LibraryKeys::QuizColorPrefix, file), 3);
        prefs().setInt(key(LibraryKeys::QuizColor2Prefix, file), 5);
        prefs().setInt(key(LibraryKeys::QuizSymbolPrefix, file), 2);
        prefs().setBool(key(LibraryKeys::QuizPinnedPrefix, file), true);
        const Result<QuizTag> tag = QuizTagStore::createTag(prefs(), QStringLiteral("Exam"));
        QVERIFY(tag);
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {*tag}, file));
        // A bin that can't take it.
        FakeRecentlyDeletedBin refusing;
        const QString why = QStringLiteral("\u201CKeep.lumoret\u201D couldn\u2019t be moved to Recently Deleted, so it "
                                           "was not deleted. The disk is read-only.");
        refusing.failWith(why);

        LumoretViewModel vm;
        vm.setRecentlyDeletedBin(&refusing);
        LibraryScreenState state(&vm, {});
        checkModels(state);
        const QStringList keys{key(LibraryKeys::QuizColorPrefix, file), key(LibraryKeys::QuizColor2Prefix, file),
                               key(LibraryKeys::QuizSymbolPrefix, file), key(LibraryKeys::QuizPinnedPrefix, file)};
        QVERIFY(!state.deleteQuiz(file));
        QCOMPARE(refusing.asked(), QStringList{file});
        QVERIFY(QFileInfo::exists(file));
        QCOMPARE(state.libraryError(), why);
        for (const QString &stored : keys)
            QVERIFY2(prefs().contains(stored), qPrintable(stored));
        QCOMPARE(QuizTagStore::tagIDs(prefs(), file), QList<QUuid>{tag->id});

        vm.setRecentlyDeletedBin(&m_bin);
        state.clearLibraryError();
        QVERIFY(state.deleteQuiz(file));
        QVERIFY(!QFileInfo::exists(file));
        const QStringList binned = QDir(path(QLatin1String(LibraryStorage::RecentlyDeletedName))).entryList(QDir::Files);
        QCOMPARE(binned.size(), 1);
        QVERIFY2(QRegularExpression(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}-Keep\\.lumoret$"))
                     .match(binned.first()).hasMatch(), qPrintable(binned.first()));
        for (const QString &stored : keys)
            QVERIFY2(!prefs().contains(stored), qPrintable(stored));
        QVERIFY(!QuizTagStore::loadAssignments(prefs()).contains(QStringLiteral("Keep.lumoret")));
        QVERIFY(state.libraryError().isEmpty());
        QCOMPARE(state.visibleFileCount(), 0);
    }

    // Looks and tags are stored by file name: deleting one "Quiz.lumoret" keeps them while another quiz of that
    // name stays anywhere in the library (a subfolder, a project, the Archive); the bin's copy doesn't count.
    void deleteKeepsWhatASameNamedQuizWears_data()
    {
        QTest::addColumn<QString>("twin");
        QTest::addColumn<bool>("kept");
        QTest::newRow("in a subfolder") << "Unit 2/Quiz.lumoret" << true;
        QTest::newRow("in a project") << "Projects/Bio/Quiz.lumoret" << true;
        QTest::newRow("archived") << "Archive/Quiz.lumoret" << true;
        QTest::newRow("other name") << "Unit 2/Quiz 2.lumoret" << false;
        QTest::newRow("already deleted") << "RecentlyDeleted/Quiz.lumoret" << false;
    }

    void deleteKeepsWhatASameNamedQuizWears()
    {
        QFETCH(QString, twin);
        QFETCH(bool, kept);
        const QString file = quiz(QStringLiteral("Quiz.lumoret"));
        quiz(twin);
        prefs().setInt(key(LibraryKeys::QuizColorPrefix, file), 3);
        prefs().setBool(key(LibraryKeys::QuizPinnedPrefix, file), true);
        const Result<QuizTag> tag = QuizTagStore::createTag(prefs(), QStringLiteral("Exam"));
        QVERIFY(tag);
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {*tag}, file));

        LumoretViewModel vm;
        vm.setRecentlyDeletedBin(&m_bin);
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QVERIFY(state.deleteQuiz(file));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(prefs().contains(key(LibraryKeys::QuizColorPrefix, file)), kept);
        QCOMPARE(prefs().contains(key(LibraryKeys::QuizPinnedPrefix, file)), kept);
        QCOMPARE(QuizTagStore::tagIDs(prefs(), file), kept ? QList<QUuid>{tag->id} : QList<QUuid>{});
        QVERIFY(state.libraryError().isEmpty());
    }

    // A window handed no bin has nowhere to put a deleted quiz: the file and its look stay, and it says why.
    void deleteWithoutABinKeepsTheFile()
    {
        const QString file = quiz(QStringLiteral("Quiz.lumoret"));
        prefs().setBool(key(LibraryKeys::QuizPinnedPrefix, file), true);
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QVERIFY(!state.deleteQuiz(file));
        QVERIFY(QFileInfo::exists(file));
        QVERIFY(prefs().contains(key(LibraryKeys::QuizPinnedPrefix, file)));
        QCOMPARE(state.libraryError(), QStringLiteral("There is no Recently Deleted here, so nothing was deleted."));
    }

    // Archive moves a file of any folder into "Archive", unarchive to the library root; the look stays,
    // and the menu offers the way back.
    void toolbar_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QVariantMap>("flags");
        QTest::addColumn<QString>("shown"); // reload, stats, import; the column's refresh and file picker
        // Refresh in the toolbar and the newer layout are forced on unless stored otherwise.
        QTest::newRow("defaults") << QString() << QVariantMap{} << "R---R-";
        QTest::newRow("relayout off") << "normal" << QVariantMap{{"AB_relayout", false}, {"apkg", true}} << "RS--RF";
        QTest::newRow("refresh") << "projects" << QVariantMap{{"AB_refreshintoolbar", true}} << "R-----";
        QTest::newRow("import") << "teacher" << QVariantMap{{"apkg", true}} << "R-I-R-";
        QTest::newRow("import, glassy scan") << "teacher" << QVariantMap{{"apkg", true}, {"glassyscan", true}} << "R---R-";
        QTest::newRow("simple") << "simple" << QVariantMap{{"AB_relayout", false}, {"AB_refreshintoolbar", true}} << "------";
    }
    void toolbar()
    {
        QFETCH(QString, mode);
        QFETCH(QVariantMap, flags);
        QFETCH(QString, shown);
        if (!mode.isEmpty())
            prefs().setText(QStringLiteral("libraryMode"), mode);
        for (auto it = flags.begin(); it != flags.end(); ++it)
            prefs().setBool(it.key(), it->toBool());
        LibraryToolbar toolbar(prefs());
        const QString got = QString(toolbar.showReloadButton() ? u'R' : u'-') + (toolbar.showStatsButton() ? u'S' : u'-')
                            + (toolbar.showImportButton() ? u'I' : u'-') + u'-'
                            + (toolbar.showsRefreshButton() ? u'R' : u'-') + (toolbar.showsFilePicker() ? u'F' : u'-');
        QCOMPARE(got, shown);
        QCOMPARE(toolbar.toolbarReduced(), mode == u"simple");
        QCOMPARE(toolbar.settingsSymbol(), QStringLiteral("gearshape.fill"));
    }

    // With nothing stored the toolbar reads the newer layout as the key table does (and the debug screen).
    void toolbarRelayoutUnsetReadsAsTheKeyTable()
    {
        prefs().setBool(QStringLiteral("apkg"), true);
        LibraryToolbar toolbar(prefs());
        const bool relayout = PreferenceKeys::Relayout.fallback;
        QVERIFY(relayout);
        QCOMPARE(toolbar.showStatsButton(), !relayout);
        QCOMPARE(toolbar.showImportButton(), relayout);
        QCOMPARE(toolbar.showsFilePicker(), !relayout);
    }

    // The title at the library's root names the simple mode's library "My Quizzes", every other mode's
    // (an unknown one and none included) "Library"; an open folder gives its name in any mode.
    void title_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("simple") << "simple" << "My Quizzes";
        for (const char *mode : {"normal", "projects", "clean", "teacher", "kids-ish", ""})
            QTest::newRow(mode) << QString::fromLatin1(mode) << "Library";
    }
    void title()
    {
        QFETCH(QString, mode);
        QFETCH(QString, title);
        QDir(path(QStringLiteral("Unit"))).mkpath(QStringLiteral("."));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QSignalSpy changed(&state, &LibraryScreenState::folderRowsChanged);
        if (mode.isEmpty())
            prefs().remove(QStringLiteral("libraryMode"));
        else
            prefs().setText(QStringLiteral("libraryMode"), mode);
        QCOMPARE(state.folderTitle(), title);
        if (mode == u"simple")
            QVERIFY(!changed.isEmpty()); // the title on screen follows the mode
        vm.library().openFolder(path(QStringLiteral("Unit")));
        QCOMPARE(state.folderTitle(), QStringLiteral("Unit"));
    }

    // A folder delete the store refuses (the Archive, one gone meanwhile) shows the store's sentence inline.
    void refusedFolderDeleteSaysWhy()
    {
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        QVERIFY(!state.requestDeleteFolder(LibraryStorage::archiveFolder()));
        QCOMPARE(state.libraryError(), QStringLiteral("The folder \u201CArchive\u201D can\u2019t be deleted."));
        QVERIFY(QFileInfo(LibraryStorage::archiveFolder()).isDir());

        // Asked about while it held a quiz, gone before the answer.
        const QString folder = path(QStringLiteral("Unit"));
        quiz(QStringLiteral("Unit/A.lumoret"));
        QSignalSpy asked(&state, &LibraryScreenState::deleteFolderAlertOpened);
        QVERIFY(!state.requestDeleteFolder(folder));
        QCOMPARE(asked.count(), 1);
        QVERIFY(QDir(folder).removeRecursively());
        asked.first().first().value<DeleteFolderAlertModel *>()->confirm();
        QCOMPARE(state.libraryError(), QStringLiteral("The folder \u201CUnit\u201D doesn\u2019t exist."));
    }

    void archiveAndUnarchiveOnDisk()
    {
        const QString file = quiz(QStringLiteral("Sub/Trip.lumoret"));
        prefs().setInt(key(LibraryKeys::QuizColorPrefix, file), 7);
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        state.openFolder(path(QStringLiteral("Sub")));
        const auto actions = [&state](const QString &at) {
            QStringList names;
            for (const QVariant &entry : state.fileMenu(at, true))
                names.append(entry.toMap().value(QStringLiteral("action")).toString());
            return names;
        };
        QVERIFY(actions(file).contains(QStringLiteral("archive")));
        // The row's menu also holds what a swipe would offer.
        QStringList rowActions;
        for (const QVariant &entry : state.fileMenu(file, false))
            rowActions.append(entry.toMap().value(QStringLiteral("action")).toString());
        QCOMPARE(rowActions, (QStringList{"cycleColor", "cycleSecondColor", "cycleSymbol", "editTags", "togglePin", "archive",
                                          "share", "delete", "move"}));
        // "Edit Tags…" asks for the file's tag picker.
        QSignalSpy sheets(&state, &LibraryScreenState::sheetRequested);
        state.runFileAction(QStringLiteral("editTags"), file);
        QCOMPARE(sheets.count(), 1);
        QCOMPARE(sheets.first().at(0).value<LibraryScreenState::Sheet>(), LibraryScreenState::Sheet::TagPicker);
        QCOMPARE(sheets.first().at(1).toString(), file);

        state.runFileAction(QStringLiteral("archive"), file);
        const QString archived = path(QStringLiteral("Archive/Trip.lumoret"));
        QVERIFY(QFileInfo::exists(archived));
        QVERIFY(!QFileInfo::exists(file));
        QCOMPARE(state.visibleFileCount(), 0);
        QVERIFY(LibraryScreenState::isArchived(archived));
        QVERIFY(actions(archived).contains(QStringLiteral("unarchive")));

        state.openArchive();
        QVERIFY(state.archiveOpen());
        QVERIFY(!words(state.libraryGrid()).contains(QStringLiteral("archive ")));
        state.runFileAction(QStringLiteral("unarchive"), archived);
        QVERIFY(QFileInfo::exists(path(QStringLiteral("Trip.lumoret"))));
        QVERIFY(!QFileInfo::exists(archived));
        QCOMPARE(prefs().intValue(key(LibraryKeys::QuizColorPrefix, file)), 7);

        // A file of that name already in the library root: the archived one stays, and the user hears why.
        state.runFileAction(QStringLiteral("archive"), path(QStringLiteral("Trip.lumoret")));
        quiz(QStringLiteral("Trip.lumoret"));
        QVERIFY(state.libraryError().isEmpty());
        state.runFileAction(QStringLiteral("unarchive"), archived);
        QVERIFY(QFileInfo::exists(archived));
        QCOMPARE(state.libraryError(), QStringLiteral("\"%1\" already exists.").arg(path(QStringLiteral("Trip.lumoret"))));
    }

    // The cards carry the file's tags, except in the clean mode, which shows no chips.
    void tagChipsFollowTheCleanMode()
    {
        const QString file = quiz(QStringLiteral("Tagged.lumoret"));
        const Result<QuizTag> zeta = QuizTagStore::createTag(prefs(), QStringLiteral("zeta"));
        const Result<QuizTag> alpha = QuizTagStore::createTag(prefs(), QStringLiteral("Alpha"));
        QVERIFY(zeta && alpha);
        QVERIFY(QuizTagStore::setTagIDs(prefs(), {*zeta, *alpha}, file));
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        const auto chipNames = [&state] {
            QStringList names;
            const LibraryListModel *grid = state.libraryGrid();
            for (const QVariant &chip : grid->data(grid->index(grid->rowCount() - 1), LibraryListModel::TagsRole).toList())
                names.append(chip.toMap().value(QStringLiteral("name")).toString());
            return names;
        };
        QCOMPARE(chipNames(), (QStringList{"Alpha", "zeta"})); // the store's order
        prefs().setText(QLatin1String(LibraryKeys::LibraryMode), QStringLiteral("clean"));
        QCOMPARE(chipNames(), QStringList());
    }

    // One panel at most: a second toggle closes it, a toggle on another file moves it there.
    void expandedFileToggles()
    {
        LumoretViewModel vm;
        LibraryScreenState state(&vm, {});
        checkModels(state);
        state.toggleExpanded(QStringLiteral("/a"));
        QCOMPARE(state.expandedFile(), QStringLiteral("/a"));
        state.toggleExpanded(QStringLiteral("/b"));
        QCOMPARE(state.expandedFile(), QStringLiteral("/b"));
        state.toggleExpanded(QStringLiteral("/b"));
        QCOMPARE(state.expandedFile(), QString());
    }

    // Adaptive columns of at least 110 with 12 between them, never none.
    void gridColumns_data()
    {
        QTest::addColumn<qreal>("width");
        QTest::addColumn<int>("columns");
        QTest::newRow("none") << 0.0 << 1;
        QTest::newRow("one") << 231.0 << 1;
        QTest::newRow("two exactly") << 232.0 << 2;
        QTest::newRow("five") << 598.0 << 5;
    }
    void gridColumns()
    {
        QFETCH(qreal, width);
        QFETCH(int, columns);
        QCOMPARE(LibraryLooks::gridColumnCount(width), columns);
    }
};

QTEST_GUILESS_MAIN(TstLibraryScreen)
#include "tst_libraryscreen.moc"
