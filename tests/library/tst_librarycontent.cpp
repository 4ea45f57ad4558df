/*
 * Checks the choice of what the library's content area shows, as a table of inputs with the Kind
 * expected for each. choice() copies one row into an Input and compares the result of a single
 * call, so no window, disk or shared state is involved. Together the rows fix the precedence:
 * simple mode first, then an empty library, then a search without results, and last the list or
 * the grid.
 */
#include "LibraryContent.h"

#include <QTest>

using Kind = LibraryContent::Kind;

// The choice among the kids tiles, the two empty states, the grid and the list.
class TstLibraryContent : public QObject
{
    Q_OBJECT

private slots:
    void choice_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("folders");
        QTest::addColumn<bool>("projects");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("regular");
        QTest::addColumn<bool>("listLayout");
        // The expected answer; the eight columns before it are the fields of Input, in the order
        // choice() fills them.
        QTest::addColumn<Kind>("kind");

        const QString projects = QStringLiteral("projects");
        QTest::newRow("simple with nothing") << "simple" << false << false << false << false << "x" << true << false
                                             << Kind::Kids;
        QTest::newRow("simple, all filtered out") << "simple" << true << true << false << false << "" << true
                                                  << false << Kind::Kids;
        // The capital letter matters: "Simple" is not read as the simple mode, so the row ends in
        // EmptyLibrary and not in Kids.
        QTest::newRow("unknown mode is not simple") << "Simple" << false << false << false << false << "" << true
                                                    << false << Kind::EmptyLibrary;
        QTest::newRow("empty subfolder, no projects") << projects << false << false << false << false << "" << true
                                                      << false << Kind::EmptyLibrary;
        // The search "x" finds nothing here either, but having no files, folders or projects is
        // decided before the search is looked at.
        QTest::newRow("empty library while searching") << projects << false << false << false << false << "x"
                                                       << true << false << Kind::EmptyLibrary;
        // A project counts as content even without files, so no empty state is shown.
        QTest::newRow("one empty project") << projects << false << false << true << false << "" << true << false
                                           << Kind::Grid;
        QTest::newRow("only folders, narrow") << projects << false << true << false << false << "" << false << false
                                              << Kind::List;
        QTest::newRow("search matches nothing") << projects << true << false << false << false << "zzz" << true
                                                << false << Kind::NoResults;
        // The search text is not trimmed: " " gives NoResults, while "" in the next row, with the
        // same files hidden, gives the Grid.
        QTest::newRow("a single blank is a search") << projects << true << false << false << false << " " << true
                                                    << false << Kind::NoResults;
        QTest::newRow("tag matches nothing, no search") << projects << true << false << false << false << "" << true
                                                        << false << Kind::Grid;
        // The grid needs a wide window and the list layout switched off. This row breaks the
        // second condition and the next one the first, so both give the List.
        QTest::newRow("wide with list layout") << projects << true << false << false << true << "" << true << true
                                               << Kind::List;
        QTest::newRow("narrow without list layout") << projects << true << false << false << true << "" << false
                                                    << false << Kind::List;
    }

    void choice()
    {
        QFETCH(QString, mode);
        QFETCH(bool, files);
        QFETCH(bool, folders);
        QFETCH(bool, projects);
        QFETCH(bool, visible);
        QFETCH(QString, search);
        QFETCH(bool, regular);
        QFETCH(bool, listLayout);
        QFETCH(Kind, kind);
        LibraryContent::Input input;
        // A text that yields no mode falls back to projects, so a row may hold any string.
        input.libraryMode = libraryModeFromText(mode).value_or(LibraryMode::projects);
        input.hasFiles = files;
        input.hasFolders = folders;
        input.hasProjects = projects;
        input.hasVisibleFiles = visible;
        input.searchText = search;
        input.regularWidth = regular;
        input.useListLayout = listLayout;
        QCOMPARE(LibraryContent::choose(input), kind);
    }
};

// The choice is plain logic, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TstLibraryContent)
#include "tst_librarycontent.moc"
