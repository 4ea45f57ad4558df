/*
 * Turns the results of the library's layout, filter and menu functions into short strings and
 * compares each with an expected one, so a missing, extra or misplaced entry shows up in a single
 * comparison. Layout cases go through the fixture into both the grid and the list function, and
 * word and words flatten what comes back. Filter and menu cases join file names or entry titles
 * with "|", because those contain blanks. Qt Test runs each slot that has a "_data" partner once
 * per table row, so the column names and types there must match the QFETCH lines. The test class
 * has no fields, so no slot depends on what another one left behind.
 */
#include "FileMenus.h"
#include "LibraryLayout.h"

#include <QTest>

namespace {

using Kind = LibraryEntry::Kind;

// "AQ" for a special entry, "pin:a" for a path entry with the path's text.
QString word(const LibraryEntry &entry)
{
    // There is no default label, so a compiler that checks enum switches can warn when Kind gains
    // a value. At run time such a value ends in the empty string below, which words shows as a
    // stray blank, as in "NP  AR".
    switch (entry.kind) {
    case Kind::newProject: return QStringLiteral("NP");
    case Kind::project: return QStringLiteral("proj:") + entry.path;
    case Kind::allQuizzes: return QStringLiteral("AQ");
    case Kind::subjectQuiz: return QStringLiteral("SQ");
    case Kind::archive: return QStringLiteral("AR");
    case Kind::newFolder: return QStringLiteral("NF");
    case Kind::folder: return QStringLiteral("dir:") + entry.path;
    case Kind::pinnedFile: return QStringLiteral("pin:") + entry.path;
    case Kind::file: return QStringLiteral("file:") + entry.path;
    }
    return {};
}

// Keeps the order of the entries, since the order is part of what the tests check. An empty list
// gives an empty string.
QString words(const QList<LibraryEntry> &entries)
{
    QStringList out;
    for (const LibraryEntry &entry : entries)
        out.append(word(entry));
    return out.join(u' ');
}

// Sections as "[Header: rows]"; the header-less ones as "[rows]".
QString words(const QList<LibrarySection> &sections)
{
    QStringList out;
    // The brackets are written even for a section without rows, so an empty section ("[]") differs
    // from one that was left out. The inner call takes the overload for entries.
    for (const LibrarySection &section : sections)
        out.append(QLatin1Char('[') + (section.header.isEmpty() ? QString() : section.header + QStringLiteral(": "))
                   + words(section.entries) + QLatin1Char(']'));
    return out.join(u' ');
}

// One pinned file that is also in the open folder, so it shows twice.
LibraryContentInput fixture(const QString &mode, const QString &search, bool subject, bool inArchive, bool folders)
{
    LibraryContentInput input;
    // The fallback to projects is chosen here, not by the layout. "Teacher" with a capital T
    // relies on it: its row expects "NP proj:p", which the row for "teacher" does not have.
    input.libraryMode = libraryModeFromText(mode).value_or(LibraryMode::projects);
    input.searchText = search;
    input.subjectQuizAvailable = subject;
    input.archiveOpen = inArchive;
    // Filled in whatever the mode, so a row without "proj:p" shows that the mode left the project
    // out, not that there was none.
    input.projectFolders = {QStringLiteral("p")};
    // Without folders, the rows show what becomes of the New Folder entry when it would stand
    // alone.
    if (folders)
        input.folders = {QStringLiteral("d")};
    input.pinnedFiles = {QStringLiteral("a")};
    input.visibleFiles = {QStringLiteral("a"), QStringLiteral("b")};
    return input;
}

} // namespace

class TstLibraryLayout : public QObject
{
    Q_OBJECT

private slots:
    // Five inputs come first, then the expected grid and list. Values are streamed in the order of
    // the addColumn calls, and Qt Test turns the plain literals into QString for the text columns.
    void content_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("subject");   // the on-device model answers
        QTest::addColumn<bool>("inArchive");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("list");
        // The same entries come in two orders: the grid starts with "NP proj:p", while the list
        // puts the special entries and the pinned section before the projects.
        QTest::newRow("projects mode")
            << "projects" << "" << true << false << true
            << "NP proj:p AQ SQ AR NF dir:d pin:a file:a file:b"
            << "[AQ SQ AR] [Pinned: pin:a] [Projects: NP proj:p] [Folders: NF dir:d] [file:a file:b]";
        QTest::newRow("no mode word shows projects")
            << "Teacher" << "" << false << false << true
            << "NP proj:p AQ AR NF dir:d pin:a file:a file:b"
            << "[AQ AR] [Pinned: pin:a] [Projects: NP proj:p] [Folders: NF dir:d] [file:a file:b]";
        // The input still holds the project folder "p", yet this mode shows neither it nor New
        // Project. "SQ" is missing because the subject flag is false.
        QTest::newRow("normal mode, no model")
            << "normal" << "" << false << false << true
            << "AQ AR NF dir:d pin:a file:a file:b"
            << "[AQ AR] [Pinned: pin:a] [Folders: NF dir:d] [file:a file:b]";
        // Inside the archive the "AR" entry goes away. The Folders section stays in the list with
        // New Folder as its one row.
        QTest::newRow("teacher mode inside the archive")
            << "teacher" << "" << true << true << false
            << "AQ SQ NF pin:a file:a file:b"
            << "[AQ SQ] [Pinned: pin:a] [Folders: NF] [file:a file:b]";
        // The subject flag is true, but clean mode still shows no "SQ". With no folder the list
        // drops its whole Folders section, while the grid keeps "NF".
        QTest::newRow("clean mode without folders")
            << "clean" << "" << true << false << false
            << "AQ AR NF pin:a file:a file:b"
            << "[AQ AR] [Pinned: pin:a] [file:a file:b]";
        QTest::newRow("clean mode with folders")
            << "clean" << "" << true << false << true
            << "AQ AR NF dir:d pin:a file:a file:b"
            << "[AQ AR] [Pinned: pin:a] [Folders: NF dir:d] [file:a file:b]";
        // Neither "a" nor "b" contains "q", and both stay: the layout takes the visible files as
        // already filtered and uses the search text to drop everything else. The pinned "a"
        // therefore shows once, as a file.
        QTest::newRow("search leaves only the files")
            << "projects" << "q" << true << false << true << "file:a file:b" << "[file:a file:b]";
        // The text is not trimmed before the check for an empty search, so a single blank hides
        // the special entries too.
        QTest::newRow("one blank is a search")
            << "projects" << " " << true << false << true << "file:a file:b" << "[file:a file:b]";
    }

    void content()
    {
        QFETCH(QString, mode);
        QFETCH(QString, search);
        QFETCH(bool, subject);
        QFETCH(bool, inArchive);
        QFETCH(bool, folders);
        QFETCH(QString, grid);
        QFETCH(QString, list);
        const LibraryContentInput input = fixture(mode, search, subject, inArchive, folders);
        // A failed QCOMPARE leaves the slot, so the list is not compared for a row whose grid is
        // already wrong.
        QCOMPARE(words(LibraryLayout::gridContent(input)), grid);
        QCOMPARE(words(LibraryLayout::listSections(input)), list);
    }

    // No pinned file: no "Pinned" section, no pinned cards; the projects section keeps its New Project row.
    void emptyParts()
    {
        LibraryContentInput input = fixture(QStringLiteral("projects"), QString(), false, false, false);
        // The fixture fills these three lists on every call, so they have to be emptied
        // afterwards.
        input.pinnedFiles.clear();
        input.projectFolders.clear();
        input.visibleFiles.clear();
        QCOMPARE(words(LibraryLayout::gridContent(input)), QStringLiteral("NP AQ AR NF"));
        // The closing "[]" is the section of plain files, which stays in the list even with no
        // file to show.
        QCOMPARE(words(LibraryLayout::listSections(input)),
                 QStringLiteral("[AQ AR] [Projects: NP] [Folders: NF] []"));
    }

    void visibleFiles_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("tag"); // "t": the files tagged t; "none": a tag no file carries
        QTest::addColumn<bool>("clean");
        QTest::addColumn<QString>("expected");
        // The files keep the order they were passed in and are not sorted: "Quizzes" stays ahead
        // of "My quiz".
        QTest::newRow("everything") << "" << "" << false
                                    << "Quizzes.lumoretn|My quiz.lumoret|Café.lumoret|Cafe.apkg|lumoret notes.lumoret|Deck.lumoretbundle";
        QTest::newRow("case-insensitive") << "QUIZ" << "" << false << "Quizzes.lumoretn|My quiz.lumoret";
        // "My quiz.lumoret" and others hold this text in their extension alone and must not match.
        // "lumoret notes" has it in the name itself.
        QTest::newRow("extension not searched") << "lumoret" << "" << false << "lumoret notes.lumoret";
        QTest::newRow("bundle suffix not searched") << "bundle" << "" << false << "";
        QTest::newRow("one blank") << " " << "" << false << "My quiz.lumoret|lumoret notes.lumoret";
        QTest::newRow("diacritics count") << "café" << "" << false << "Café.lumoret";
        QTest::newRow("upper-case accent") << "CAFÉ" << "" << false << "Café.lumoret";
        // The accent is typed as a separate code point after a plain "e". It must still find
        // "Café", and must not match "Cafe" although the typed text begins with those four
        // letters.
        QTest::newRow("decomposed accent") << QStringLiteral("cafe\u0301") << "" << false << "Café.lumoret";
        QTest::newRow("plain e") << "cafe" << "" << false << "Cafe.apkg";
        QTest::newRow("no match") << "zebra" << "" << false << "";
        // The assignments sit in a QMap, which sorts by name and would put "Cafe" first. The
        // expected order is that of the file list.
        QTest::newRow("tag keeps the order") << "" << "t" << false << "Quizzes.lumoretn|Cafe.apkg|Deck.lumoretbundle";
        QTest::newRow("tag and search") << "e" << "t" << false << "Quizzes.lumoretn|Cafe.apkg|Deck.lumoretbundle";
        // "My quiz" matches the text but carries only the other tag, so both conditions have to
        // hold.
        QTest::newRow("tag and search narrow") << "quiz" << "t" << false << "Quizzes.lumoretn";
        QTest::newRow("tag nobody carries") << "" << "none" << false << "";
        // The tag set is empty here, which would hide every file in another mode. Clean mode gives
        // the same result as the search alone.
        QTest::newRow("clean mode ignores the tag") << "quiz" << "none" << true << "Quizzes.lumoretn|My quiz.lumoret";
    }

    void visibleFiles()
    {
        QFETCH(QString, search);
        QFETCH(QString, tag);
        QFETCH(bool, clean);
        QFETCH(QString, expected);
        const QStringList names{"Quizzes.lumoretn", "My quiz.lumoret", "Café.lumoret", "Cafe.apkg",
                                "lumoret notes.lumoret", "Deck.lumoretbundle"};
        QStringList paths;
        // A bundle's path ends with a slash, as in "/lib/Deck.lumoretbundle/", so its name has to
        // be found in front of that slash.
        for (const QString &name : names)
            paths.append(QStringLiteral("/lib/") + name + (name.endsWith(u"bundle") ? QStringLiteral("/") : QString()));
        const QUuid tagged = QUuid::createUuid();
        // "Quizzes.lumoretn" lists this id before the wanted one, so a lookup that read just the
        // first tag of a file would miss it.
        const QUuid other = QUuid::createUuid();
        // Assignments are by name: the same name in another folder counts too.
        const QMap<QString, QList<QUuid>> assignments{{QStringLiteral("Quizzes.lumoretn"), {other, tagged}},
                                                      {QStringLiteral("Cafe.apkg"), {tagged}},
                                                      {QStringLiteral("Deck.lumoretbundle"), {tagged}},
                                                      {QStringLiteral("My quiz.lumoret"), {other}},
                                                      {QStringLiteral("Gone.lumoret"), {tagged}}};
        // No value means no tag filter, while an empty set is a filter that lets nothing through.
        // The "none" rows need that difference.
        std::optional<QSet<QString>> taggedNames;
        if (tag == u"t")
            taggedNames = LibraryFilter::namesWithTag(assignments, tagged);
        else if (tag == u"none")
            taggedNames = LibraryFilter::namesWithTag(assignments, QUuid::createUuid());
        QStringList visible = LibraryFilter::visibleFiles(LibraryFilter::files(paths), taggedNames, search, clean);
        // Cuts the five characters of "/lib/" and the slash that closes a bundle's path, leaving
        // the bare name used in the table.
        for (QString &path : visible)
            path = path.mid(5).remove(u'/');
        QCOMPARE(visible.join(u'|'), expected);
    }

    // The menus and swipe actions of a quiz file by the panel flag and the file's state: titles in order,
    // with the symbol where it changes with the state and the tint of swipe actions.
    void fileMenus_data()
    {
        // Five state flags, then four expected texts. In all four rows the list row's menu is the
        // grid card's menu without Share, Move to Folder and Delete.
        QTest::addColumn<bool>("cardExpand");
        QTest::addColumn<bool>("listLayout");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<bool>("archived");
        QTest::addColumn<bool>("expanded");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("leading");
        QTest::addColumn<QString>("trailing");
        QTest::newRow("plain file, narrow window")
            << false << false << false << false << false
            << "Change Color|Change Second Color|Change Symbol|Edit Tags…|Pin pin.fill|Share|Move to Folder|Archive archivebox.fill|Delete!"
            << "Change Color|Change Second Color|Change Symbol|Edit Tags…|Pin pin.fill|Archive archivebox.fill"
            << "Share/blue|Change Color/firstColor|Change Second Color/secondColor|Change Symbol/purple|Pin/orange"
            << "Delete/red!|Move to Folder/blue|Archive/gray";
        // With the list layout chosen, Share is no longer among the leading swipes but stays in
        // the grid card's menu. Pin and Archive turn into their opposites, with other symbols.
        QTest::newRow("pinned, archived, chosen list")
            << false << true << true << true << false
            << "Change Color|Change Second Color|Change Symbol|Edit Tags…|Unpin pin.slash.fill|Share|Move to Folder|Unarchive tray.and.arrow.up.fill|Delete!"
            << "Change Color|Change Second Color|Change Symbol|Edit Tags…|Unpin pin.slash.fill|Unarchive tray.and.arrow.up.fill"
            << "Change Color/firstColor|Change Second Color/secondColor|Change Symbol/purple|Unpin/orange"
            << "Delete/red!|Move to Folder/blue|Unarchive/green";
        // One "Color & Symbol" entry replaces the three separate look entries in the menus, and
        // the swipes lose those three. Move to Folder and Archive change sides, which leaves
        // Delete alone on the trailing one.
        QTest::newRow("inline panel, closed")
            << true << false << false << false << false
            << "Color & Symbol|Edit Tags…|Pin pin.fill|Share|Move to Folder|Archive archivebox.fill|Delete!"
            << "Color & Symbol|Edit Tags…|Pin pin.fill|Archive archivebox.fill"
            << "Share/blue|Pin/orange|Move to Folder/blue|Archive/gray"
            << "Delete/red!";
        QTest::newRow("inline panel, open, chosen list")
            << true << true << false << true << true
            << "Hide Color & Symbol|Edit Tags…|Pin pin.fill|Share|Move to Folder|Unarchive tray.and.arrow.up.fill|Delete!"
            << "Hide Color & Symbol|Edit Tags…|Pin pin.fill|Unarchive tray.and.arrow.up.fill"
            << "Pin/orange|Move to Folder/blue|Unarchive/green"
            << "Delete/red!";
    }

    void fileMenus()
    {
        QFETCH(bool, cardExpand);
        QFETCH(bool, listLayout);
        QFETCH(bool, pinned);
        QFETCH(bool, archived);
        QFETCH(bool, expanded);
        QFETCH(QString, grid);
        QFETCH(QString, row);
        QFETCH(QString, leading);
        QFETCH(QString, trailing);
        // The five flags are passed by position and are all bool, so a swapped pair would still
        // compile. Keep this order in step with FileState.
        const FileMenus::FileState state{cardExpand, listLayout, pinned, archived, expanded};
        // Menus: the pin and archive entries with their symbols; swipes: every entry with its tint.
        const auto menu = [](const QList<FileMenus::Entry> &entries) {
            QStringList out;
            for (const FileMenus::Entry &entry : entries) {
                const bool stateful = entry.action == FileMenus::Action::togglePin
                                      || entry.action == FileMenus::Action::archive
                                      || entry.action == FileMenus::Action::unarchive;
                // No expected text contains " (tinted)", so a menu entry that gains a tint fails
                // the comparison. A destructive entry gets "!", as in "Delete!".
                out.append(entry.title + (stateful ? QLatin1Char(' ') + entry.symbol : QString())
                           + (entry.destructive ? QStringLiteral("!") : QString())
                           + (entry.tint.isEmpty() ? QString() : QStringLiteral(" (tinted)"))); // menus carry none
            }
            return out.join(u'|');
        };
        // The tint is written for every entry, so one without a tint would end in a bare slash.
        // Delete becomes "Delete/red!".
        const auto swipe = [](const QList<FileMenus::Entry> &entries) {
            QStringList out;
            for (const FileMenus::Entry &entry : entries)
                out.append(entry.title + QLatin1Char('/') + entry.tint + (entry.destructive ? QStringLiteral("!") : QString()));
            return out.join(u'|');
        };
        QCOMPARE(menu(FileMenus::gridCardMenu(state)), grid);
        QCOMPARE(menu(FileMenus::listRowMenu(state)), row);
        QCOMPARE(swipe(FileMenus::leadingSwipe(state)), leading);
        QCOMPARE(swipe(FileMenus::trailingSwipe(state)), trailing);
    }

    void rowDesignAndControls()
    {
        using FileMenus::RowDesign;
        using FileMenus::TrailingControl;
        // Of the three combinations checked, the circle appears only when both arguments are true.
        QCOMPARE(FileMenus::rowDesign(true, true), RowDesign::circle);
        QCOMPARE(FileMenus::rowDesign(true, false), RowDesign::tile);
        QCOMPARE(FileMenus::rowDesign(false, true), RowDesign::tile); // a narrow window keeps tiles
        QCOMPARE(FileMenus::trailingControls(false, false), QList<TrailingControl>{TrailingControl::plainChevron});
        QCOMPARE(FileMenus::trailingControls(false, true), QList<TrailingControl>{});
        // The outer parentheses keep the comma between the braces from splitting the macro's
        // arguments. The lists with one element don't need them.
        QCOMPARE(FileMenus::trailingControls(true, false),
                 (QList<TrailingControl>{TrailingControl::customiseButton, TrailingControl::plainChevron}));
        QCOMPARE(FileMenus::trailingControls(true, true), QList<TrailingControl>{TrailingControl::expandChevron});
        QCOMPARE(FileMenus::panelIndent(false), 76);
        QCOMPARE(FileMenus::panelIndent(true), 0);
        // The row shows the stored name: the sample marker stays, unlike on cards.
        QCOMPARE(FileMenus::rowTitle(QStringLiteral("/l/Cells \u3164.lumoret")), QStringLiteral("Cells \u3164"));
        // The slash that ends a bundle's path is not part of the label, which is in upper case and
        // has no dot.
        QCOMPARE(FileMenus::extensionLabel(QStringLiteral("/l/Deck.lumoretbundle/")), QStringLiteral("LUMORETBUNDLE"));
        // Only the text after the last dot counts, so "a.b.apkg" gives "APKG" and not "B.APKG".
        QCOMPARE(FileMenus::extensionLabel(QStringLiteral("/l/a.b.apkg")), QStringLiteral("APKG"));
    }
};

// Supplies main, which creates the application object and runs the private slots. As the Q_OBJECT
// class is defined in a .cpp file, its moc output has to be included after it.
QTEST_MAIN(TstLibraryLayout)
#include "tst_librarylayout.moc"
