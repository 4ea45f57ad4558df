// File work (the library scan and the quiz readers) runs in a program that links the core library alone, and
// loads neither Qt Gui nor Qt Qml on the way.

#include "LibraryBrowser.h"
#include "LibraryStorage.h"
#include "PointsLedger.h"
#include "QuizFileLoader.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestFileWorkLinks : public QObject
{
    Q_OBJECT

private slots:
    void scanAndReadLoadNoGuiNorQml()
    {
        QTemporaryDir root;
        QVERIFY(root.isValid());
        const QDir dir(root.path());
        QVERIFY(TestSupport::writeFile(dir.filePath(QStringLiteral("A.lumoret")),
                                       R"({"questions": {"1": {"type": ["typed"], "prompts": ["2 + 2"], "answers": ["4"]}}})"));
        QVERIFY(dir.mkdir(QStringLiteral("Unit 1")));
        LibraryRoot::setCustomLibraryFolder(root.path());
        PointsLedger ledger;
        LibraryBrowser library([&ledger] { return ledger.points(); });
        library.loadFilesOrReuse();
        QCOMPARE(library.files().size(), 1);
        const Result<LoadedQuizFile> loaded = QuizFileLoader::load(library.files().constFirst());
        QVERIFY2(loaded, qPrintable(TestSupport::whyNot(loaded)));
        LibraryRoot::setCustomLibraryFolder(std::nullopt);

        // What the process has mapped, as the kernel lists it.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(mapped.contains("libQt6Core"));
        for (const char *library : {"libQt6Gui", "libQt6Qml"})
            QVERIFY2(!mapped.contains(library), library);
    }
};

QTEST_GUILESS_MAIN(TestFileWorkLinks)
#include "tst_fileworklinks.moc"
