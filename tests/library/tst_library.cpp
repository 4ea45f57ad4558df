#include "LibraryListModel.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "QuizTagStore.h"
#include "TestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

namespace {

using Kind = LibraryListModel::Kind;

// Rows of the given titles: "#" marks a header, anything else a file.
QList<LibraryListModel::Row> rowsNamed(const QString &spec)
{
    QList<LibraryListModel::Row> rows;
    for (const QString &title : spec.split(u' ', Qt::SkipEmptyParts))
        rows.append({title.startsWith(u'#') ? Kind::Header : Kind::File, QStringLiteral("/l/") + title, title,
                     title, 0});
    return rows;
}

} // namespace

class TstLibrary : public QObject
{
    Q_OBJECT

private:
    Preferences &prefs() { return Preferences::shared(); }

private slots:
    void init()
    {
        TestSupport::clearPreferences(prefs());
    }

    // The list replaces only the run of rows that differs, changing rows in place as far as it can, and
    // reads a file's look once, when a row is first read after it came or changed.
    void listReplacesOnlyWhatChanged_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QList<int>>("changed"); // first, last; empty: none
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("inserted");
        const QList<int> none;
        QTest::newRow("same rows") << "#q a b c" << "#q a b c" << none << none << none;
        QTest::newRow("from empty") << "" << "#q a b" << none << none << QList<int>{0, 2};
        QTest::newRow("to empty") << "#q a b" << "" << none << QList<int>{0, 2} << none;
        QTest::newRow("one added in the middle") << "#q a c" << "#q a b c" << none << none << QList<int>{2, 2};
        QTest::newRow("one gone at the end") << "#q a b c" << "#q a b" << none << QList<int>{3, 3} << none;
        QTest::newRow("one replaced") << "#q a b c" << "#q a x c" << QList<int>{2, 2} << none << none;
        QTest::newRow("a repeated row") << "#q a a b" << "#q a b" << none << QList<int>{2, 2} << none;
        QTest::newRow("section gone") << "#f x #q a" << "#q a" << none << QList<int>{0, 1} << none;
        // A search narrowing the files: the first rows take the matches, the rest go.
        QTest::newRow("narrowed") << "#q a b c d" << "#q b d" << QList<int>{1, 1} << QList<int>{2, 3} << none;
        QTest::newRow("widened") << "#q b" << "#q a b c" << QList<int>{1, 1} << none << QList<int>{2, 3};
    }

    void listReplacesOnlyWhatChanged()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QList<int>, changed);
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, inserted);
        LibraryListModel model;
        checkModel(&model);
        // Each quiz file's look names its path and the looks' version; the source counts what it is asked.
        int version = 1;
        QStringList asked;
        model.setLookSource([&](const LibraryListModel::Row &row) {
            asked.append(row.path);
            LibraryListModel::Look look;
            look.symbolName = row.path + QString::number(version);
            return look;
        });
        const auto readAll = [&model] {
            for (int row = 0; row < model.rowCount(); ++row)
                for (const int role : model.roleNames().keys())
                    model.data(model.index(row), role);
        };
        model.setRows(rowsNamed(before));
        readAll();
        asked.clear();
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        model.setRows(rowsNamed(after));
        QCOMPARE(model.rows(), rowsNamed(after));
        QCOMPARE(model.rowCount(), rowsNamed(after).size());
        const auto range = [](const QSignalSpy &spy) {
            return spy.isEmpty() ? QList<int>{} : QList<int>{spy.at(0).at(1).toInt(), spy.at(0).at(2).toInt()};
        };
        QVERIFY(changes.size() <= 1 && removals.size() <= 1 && insertions.size() <= 1);
        const QList<int> changedRange = changes.isEmpty() ? QList<int>{}
            : QList<int>{changes.at(0).at(0).toModelIndex().row(), changes.at(0).at(1).toModelIndex().row()};
        QCOMPARE(changedRange, changed);
        QCOMPARE(range(removals), removed);
        QCOMPARE(range(insertions), inserted);
        // Read twice, a row's look is asked once, and only for the files that changed or came in: the rows
        // kept keep theirs, wherever they moved, and no row shows another's.
        readAll();
        readAll();
        QStringList expected;
        for (const QList<int> &run : {changed, inserted})
            for (int row = run.value(0, 0); !run.isEmpty() && row <= run.at(1); ++row)
                if (model.rows().at(row).kind == Kind::File)
                    expected.append(model.rows().at(row).path);
        std::sort(asked.begin(), asked.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(asked, expected);
        const auto symbolsShown = [&model] {
            QStringList symbols;
            for (int row = 0; row < model.rowCount(); ++row)
                symbols.append(model.data(model.index(row), LibraryListModel::SymbolNameRole).toString());
            return symbols;
        };
        QStringList own;
        for (const LibraryListModel::Row &row : model.rows())
            own.append(row.kind == Kind::File ? row.path + QString::number(version) : QString());
        QCOMPARE(symbolsShown(), own);
        // Changed looks are asked for again.
        version = 2;
        model.looksChanged();
        own.replaceInStrings(QStringLiteral("1"), QStringLiteral("2"));
        QCOMPARE(symbolsShown(), own);
        if (!model.rows().isEmpty()) {
            const QModelIndex first = model.index(0);
            QCOMPARE(model.data(first, LibraryListModel::TitleRole), QVariant(model.rows().first().title));
            QCOMPARE(model.data(first, LibraryListModel::KindRole).toInt(), int(model.rows().first().kind));
        }
    }

    // An unreadable stored tag list is never overwritten.
    void unreadableTagsAreKept()
    {
        prefs().setBytes(QString::fromLatin1(QuizTagStore::AllTagsKey), "[{\"id\": 3}]");
        QuizTags tags;
        QVERIFY(!tags.create(QStringLiteral("New")));
        QCOMPARE(tags.error(), QStringLiteral("The stored tags could not be read, so nothing was changed. Your tags are kept as they are."));
        QCOMPARE(*prefs().bytesValue(QString::fromLatin1(QuizTagStore::AllTagsKey)), QByteArray("[{\"id\": 3}]"));
    }
};

QTEST_MAIN(TstLibrary)
#include "tst_library.moc"
