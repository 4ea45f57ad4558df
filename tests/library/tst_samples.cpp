/*
 * Tests the sheet of bundled sample quizzes, from the resources themselves to the copies placed in
 * a library folder. The samples are decoded by the program and parsed again by Python, the search
 * is compared by entry number, and adding is checked through the files on disk, the Added role and
 * the alert state. The tests share one temporary directory and the global library root setting,
 * and init resets both because some tests point the root elsewhere.
 */
#include "LibraryScreenState.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "ModelTester.h"
#include "PredefinedLibrary.h"
#include "QuizDocument.h"
#include "Symbols.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that can't be opened reads as empty, just like one without content, so the sample test
// checks for empty bytes before decoding.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Matches rows to the full list by file name, in row order, so a search result can be written as
// entry numbers. This relies on each sample having its own file name.
QList<int> shownNumbers(const PredefinedLibraryModel &model)
{
    // 1-based positions in the full list, as the sheet numbers its entries.
    const QList<PredefinedQuiz> all = model.predefinedQuizzes();
    QList<int> numbers;
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString name = model.data(model.index(row), PredefinedLibraryModel::FileNameRole).toString();
        for (int i = 0; i < all.size(); ++i)
            if (all.at(i).bundleFileName == name)
                numbers.append(i + 1);
    }
    return numbers;
}

} // namespace

// The "Lumoret+ Quizzes" sheet: its five resource quizzes, its search and adding a copy to the library root.
class TstSamples : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so all tests use the same path and only its contents are
    // renewed.
    QTemporaryDir m_root;

private slots:
    void init()
    {
        QVERIFY(m_root.isValid());
        // Deletes the directory itself and makes it again, so copies left by one test can't count
        // as already added in the next.
        QDir(m_root.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_root.path()));
        LibraryRoot::setCustomLibraryFolder(m_root.path());
    }

    // Every sample is a quiz the library opens, and each question carries what its kind needs; python's
    // json module reads the same bytes.
    void samplesAreRealQuizzes()
    {
        const QList<PredefinedQuiz> samples = PredefinedLibraryModel::samples();
        QCOMPARE(samples.size(), 5);
        for (const PredefinedQuiz &sample : samples) {
            const QByteArray bytes = readAll(QStringLiteral(":/samples/") + sample.bundleFileName);
            QVERIFY2(!bytes.isEmpty(), qPrintable(sample.bundleFileName));
            // A symbol name without a glyph would leave the entry's icon blank, and nothing else
            // here would notice.
            QVERIFY2(!Symbols::glyph(sample.symbol).isEmpty(), qPrintable(sample.symbol));
            const Result<LumoretData> data = QuizDocument::decode(bytes);
            QVERIFY2(data.ok(), qPrintable(sample.bundleFileName));
            QVERIFY(data->questions.size() >= 5);
            for (auto it = data->questions.cbegin(); it != data->questions.cend(); ++it) {
                const Question &q = it.value();
                const QString where = sample.bundleFileName + QStringLiteral(": ") + it.key();
                // value(0) gives an empty string when the list is empty, so a question without
                // prompts fails this check and no index goes out of range.
                QVERIFY2(!q.prompts.value(0).trimmed().isEmpty(), qPrintable(where));
                // Each kind is checked for the fields it depends on; a choice question, for
                // instance, needs right answers as well as wrong ones. There is no default branch,
                // so a compiler can warn when a new kind is not handled here.
                switch (checkingKind(q)) {
                case QuestionKind::Explain:
                case QuestionKind::Typed: QVERIFY2(!q.answers.value_or(QStringList()).value(0).isEmpty(), qPrintable(where)); break;
                case QuestionKind::Blank:
                    QVERIFY2(q.start && q.end && !q.blank.value_or(QStringList()).isEmpty(), qPrintable(where));
                    break;
                case QuestionKind::Code: QVERIFY2(!q.refrence.value_or(QStringList()).value(0).isEmpty(), qPrintable(where)); break;
                case QuestionKind::Choice:
                    QVERIFY2(!q.checkanswers.value_or(QStringList()).isEmpty()
                                 && !q.wronganswers.value_or(QStringList()).isEmpty(),
                             qPrintable(where));
                    break;
                }
            }
            // Checks the basic types independently of the program's decoder and prints the number
            // of questions. That number is compared with the decoded one, so a question lost in
            // decoding would show.
            const QString check = QStringLiteral(R"(
import json, sys
quiz = json.load(sys.stdin)
assert isinstance(quiz['title'], str) and quiz['questions'], quiz.keys()
for key, q in quiz['questions'].items():
    assert all(isinstance(t, str) for t in q['type'] + q['prompts']), key
    assert isinstance(q['order'], int), key
print(len(quiz['questions']))
)");
            const TestSupport::ProcessResult python =
                TestSupport::run(TestSupport::python3(), {QStringLiteral("-c"), check}, bytes);
            QVERIFY2(python.exitCode == 0, python.err.constData());
            QCOMPARE(python.out.trimmed().toInt(), data->questions.size());
        }
    }

    // Blanks alone list everything; otherwise the text as typed, leading blank included, is looked for in
    // titles and subtitles.
    void search_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("empty") << "" << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("spaces") << "   " << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("tab and space") << "\t " << QList<int>{1, 2, 3, 4, 5};
        QTest::newRow("test") << "test" << QList<int>{1, 2, 3};
        // The blank is part of the search, which leaves only entry 3. Trimming the text would
        // bring back the three hits of the row above.
        QTest::newRow("leading space") << " test" << QList<int>{3};
        QTest::newRow("turkey") << "turkey" << QList<int>{5};
        QTest::newRow("upper case") << "EXPLAINED" << QList<int>{2};
        QTest::newRow("title of entry 4") << "detergent" << QList<int>{4};
        // Only spaces and tabs count as blank here. A newline is searched for like any other text,
        // and no title or subtitle contains one.
        QTest::newRow("a newline is not a blank") << "\n" << QList<int>{};
        QTest::newRow("nothing") << "xyz" << QList<int>{};
    }

    void search()
    {
        QFETCH(QString, search);
        QFETCH(QList<int>, shown);
        PredefinedLibraryModel model;
        checkModel(&model);
        model.setSearchText(search);
        QCOMPARE(shownNumbers(model), shown);
    }

    // A copy goes to the library root whatever folder is shown, under the resource's name, and the shown
    // folder is rescanned; the library lists the first sample by its title.
    void addCopiesToTheRoot()
    {
        // A folder inside the root, opened later on, so that the folder shown and the destination
        // of the copy differ.
        const QString unit = m_root.filePath(QStringLiteral("Unit 3"));
        QVERIFY(QDir().mkpath(unit));
        LumoretViewModel vm;
        // Passing the browser lets the model trigger a rescan after adding a quiz. The tests that
        // construct the model without one have no shown folder to refresh.
        PredefinedLibraryModel model(vm.browser());
        checkModel(&model);
        const PredefinedQuiz first = model.predefinedQuizzes().at(0);
        QVERIFY(!model.data(model.index(0), PredefinedLibraryModel::AddedRole).toBool());

        model.addQuiz(0);
        // The resource's name ends in U+3164, a character that looks blank. The copy has to keep
        // it, while the name shown in the library comes without it.
        const QString copy = m_root.filePath(QStringLiteral("Orlen Quist\u3164.lumoretn"));
        QCOMPARE(readAll(copy), readAll(QStringLiteral(":/samples/") + first.bundleFileName));
        QVERIFY(model.data(model.index(0), PredefinedLibraryModel::AddedRole).toBool());
        QVERIFY(!model.showError());
        // Nothing reloads the library in this test, so the new file can only be listed because
        // adding it caused the rescan.
        QVERIFY(vm.library().files().contains(copy));
        QCOMPARE(LibraryScreenState::displayName(copy), QStringLiteral("Orlen Quist"));

        vm.library().openFolder(unit);
        model.addQuiz(2);
        QVERIFY(QFile::exists(m_root.filePath(QStringLiteral("formats.lumoretn"))));
        QVERIFY(!QFile::exists(unit + QStringLiteral("/formats.lumoretn")));
        // The two copies and nothing else. Hidden files are included so that a temporary file left
        // by the copying would be counted; the subfolder is not, as only files are listed.
        QCOMPARE(QDir(m_root.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no leftovers
    }

    // A file of the same name at the root counts as added: nothing is copied, replaced, shown or rescanned.
    void existingFileIsNeverReplaced()
    {
        const QString existing = m_root.filePath(QStringLiteral("formats.lumoretn"));
        // The content differs from the sample's, so overwriting the file would be noticed.
        QVERIFY(TestSupport::writeFile(existing, "mine"));
        LumoretViewModel vm;
        PredefinedLibraryModel model(vm.browser());
        checkModel(&model);
        // The name alone decides whether a quiz counts as added; the content isn't compared. The
        // next row has no such file and serves as the counterpart.
        QVERIFY(model.data(model.index(2), PredefinedLibraryModel::AddedRole).toBool());
        QVERIFY(!model.data(model.index(3), PredefinedLibraryModel::AddedRole).toBool());
        QSignalSpy rescans(vm.browser(), &LibraryBrowser::filesChanged);
        model.addQuiz(2);
        QCOMPARE(readAll(existing), QByteArray("mine"));
        QVERIFY(!model.showError());
        QCOMPARE(rescans.size(), 0);
    }

    // Without a chosen folder the copy goes to the Documents library.
    void withoutChosenFolder()
    {
        // Clears the setting made in init, so root() falls back to its default location.
        LibraryRoot::setCustomLibraryFolder(std::nullopt);
        PredefinedLibraryModel model;
        checkModel(&model);
        model.addQuiz(4);
        const QString copy = LibraryRoot::root() + QStringLiteral("/tamsa is.lumoretn");
        QVERIFY(QFile::exists(copy));
        QVERIFY(!QFile::exists(m_root.filePath(QStringLiteral("tamsa is.lumoretn"))));
        // This copy lies outside the temporary directory, where init doesn't clean up. If it
        // stayed, the next run would take the quiz as already added and copy nothing.
        QFile::remove(copy);
    }

    // Failures open "Couldn't Add Quiz" and leave the entry addable.
    void failuresShowTheAlert()
    {
        PredefinedLibraryModel model;
        checkModel(&model);
        // Before any failure there is no message to show, so the getter answers with this general
        // text.
        QCOMPARE(model.errorMessage(), QStringLiteral("Unknown error."));
        // A real entry with only its file name changed, so the missing resource is the one reason
        // for the failure.
        PredefinedQuiz missing = model.predefinedQuizzes().at(0);
        missing.bundleFileName = QStringLiteral("missing.lumoretn");
        model.addQuiz(missing);
        QVERIFY(model.showError());
        QCOMPARE(model.errorMessage(),
                 QStringLiteral("\"missing.lumoretn\" was not found in the app bundle. Make sure it's added to the "
                                "target and appears under Build Phases > Copy Bundle Resources."));
        QVERIFY(!model.isAdded(missing));
        // Closes the first alert, so that the check below proves the second failure opened it
        // again.
        model.setShowError(false);

        // A library root that is gone: the system's reason, one line.
        LibraryRoot::setCustomLibraryFolder(m_root.filePath(QStringLiteral("gone")));
        // The missing folder is not created on the way; the copy fails, and the entry must not be
        // marked as added.
        model.addQuiz(1);
        QVERIFY(model.showError());
        QVERIFY2(model.errorMessage().contains(QStringLiteral("No such file or directory")),
                 qPrintable(model.errorMessage()));
        QVERIFY(!model.errorMessage().contains(u'\n'));
        QVERIFY(!model.data(model.index(1), PredefinedLibraryModel::AddedRole).toBool());
    }
};

QTEST_MAIN(TstSamples)
#include "tst_samples.moc"
