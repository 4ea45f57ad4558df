/*
 * Checks that a quiz's answer options survive a round trip through the maker's load and save code,
 * and that they reach the printed PDF unchanged. Two tests start from the same sample file and the
 * third builds its one question in memory. Saved quizzes are read back by Python and PDFs by
 * pdftotext, so the results are not judged by the code that wrote them. The tests share one
 * temporary directory but write their own files in it, and none depends on another having run.
 */
#include "MakerQuizFile.h"
#include "QuizPdf.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kSample = QStringLiteral(SAMPLES_DIR "/formats.lumoretn");

// Returns the first draft whose prompt begins with the text, or null when there is none. The
// pointer leads into the caller's list, so that list must outlive it and stay unmodified.
const DraftQuestion *find(const QList<DraftQuestion> &drafts, const QString &start)
{
    for (const DraftQuestion &d : drafts) {
        if (d.prompt.startsWith(start))
            return &d;
    }
    return nullptr;
}

// Python's json module reads a quiz file's "questions".
QJsonObject questionsOf(const QString &path)
{
    const auto r = TestSupport::runPython(
        QStringLiteral("import json, sys\nprint(json.dumps(json.load(open(sys.argv[1], encoding='utf-8'))['questions']))"),
        {path});
    // Output that is not a JSON object, as after a failed script, gives an empty object here.
    return QJsonDocument::fromJson(r.out).object();
}

} // namespace

// The maker reads the shipped sample with every option the player offers, and prints them all.
class TstSampleOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void makerKeepsEveryOption()
    {
        const auto loaded = MakerQuizFile::loadQuiz(kSample);
        // The message may be evaluated even when the check passes, so error() is read only if
        // loading failed.
        QVERIFY2(loaded.ok(), loaded.ok() ? "" : qPrintable(loaded.error()));
        const DraftQuestion *colour = find(loaded->drafts, QStringLiteral("Multiple choice: which"));
        const DraftQuestion *prime = find(loaded->drafts, QStringLiteral("Multiple choice with several"));
        QVERIFY(colour && prime);
        QCOMPARE(colour->correctAnswer, QStringLiteral("Green"));
        QCOMPARE(colour->wrongAnswers, QStringLiteral("Yellow, Brown, Pink"));
        // Each right option in a field of its own.
        QCOMPARE(prime->correctAnswer, QStringLiteral("2"));
        QCOMPARE(prime->moreCorrectAnswers, (QStringList{"3", "5", "7"}));
        QCOMPARE(prime->wrongAnswers, QStringLiteral("4, 6, 9"));
        QVERIFY(loaded->drafts.at(0).isComplete());

        // Saved untouched, the options stand in the file as they did; edited, the field is written whole.
        const auto saved = MakerQuizFile::saveQuiz(loaded->title, loaded->drafts, m_dir.path());
        QVERIFY(saved.ok());
        const QJsonObject original = questionsOf(kSample);
        const QJsonObject resaved = questionsOf(saved->path);
        // Questions are matched by key, so their order doesn't matter. A field missing on both
        // sides compares as undefined with undefined and passes; one missing on a single side
        // fails.
        for (const QString &key : original.keys()) {
            for (const char *field : {"checkanswers", "wronganswers"})
                QCOMPARE(resaved.value(key).toObject().value(QLatin1String(field)),
                         original.value(key).toObject().value(QLatin1String(field)));
        }
        // Iterating this copy for writing detaches it from loaded->drafts, so colour still points
        // at the unedited draft inside the loop and after it.
        QList<DraftQuestion> edited = loaded->drafts;
        for (DraftQuestion &d : edited) {
            if (d.id == colour->id)
                d.wrongAnswers += QStringLiteral(", Black");
        }
        QVERIFY(TestSupport::writeFile(m_dir.filePath("edited.json"),
                                       MakerQuizFile::encodedQuizData(loaded->title, edited)));
        // The prompt is the question's key in the file. The edited field is one array element
        // holding the whole comma-separated text, not four elements.
        QCOMPARE(questionsOf(m_dir.filePath("edited.json")).value(colour->prompt).toObject().value("wronganswers"),
                 QJsonValue(QJsonArray{"Yellow, Brown, Pink, Black"}));
    }

    // pdftotext reads every option from the printed sheet, and the key names every right one.
    void printedSheetHasEveryOption()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")))
            QSKIP("poppler-utils is not installed (scripts/install-deps)");
        const auto loaded = MakerQuizFile::loadQuiz(kSample);
        QVERIFY(loaded.ok());
        const QString path = m_dir.filePath(QStringLiteral("formats.pdf"));
        QVERIFY(TestSupport::writeFile(path, QuizPdf::render(loaded->title, loaded->drafts,
                                                             PDFExportKind::quizAndAnswerKey)));
        // -layout keeps the indentation and line structure that the patterns below rely on, and
        // "-" sends the text to standard output.
        const auto r = TestSupport::run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), path, "-"});
        QCOMPARE(r.exitCode, 0);
        const QString text = QString::fromUtf8(r.out);
        const auto printedOption = [&text](const QString &option) {
            // Anchored at both ends of a line: "2" matches "  B) 2" but not "  B) 23". Any letter
            // will do, because the options are shuffled.
            const QRegularExpression line(QStringLiteral("^\\s+[A-Z]\\) ") + QRegularExpression::escape(option) + u'$',
                                          QRegularExpression::MultilineOption);
            return line.match(text).hasMatch();
        };
        for (const QString &option : QStringList{"Green", "Yellow", "Brown", "Pink", "2", "3", "5", "7", "4", "6", "9"})
            QVERIFY2(printedOption(option), qPrintable(option));

        // The key line of the prime question: four letters, then the four right options.
        const QList<DraftQuestion> &drafts = loaded->drafts;
        // The position is needed as well as the draft, since the key numbers questions from 1.
        const qsizetype at = std::find_if(drafts.begin(), drafts.end(), [](const DraftQuestion &d) {
                                 return d.prompt.startsWith(QStringLiteral("Multiple choice with several"));
                             }) - drafts.begin();
        // Holds only if shuffledOptions() gives the same order for this draft as it did while the
        // sheet was rendered.
        const ShuffledOptions shuffled = drafts.at(at).shuffledOptions();
        QCOMPARE(shuffled.correctIndices.size(), 4);
        QStringList letters;
        QStringList right;
        // Letters and texts are gathered in the same index order, so the two lists in the key line
        // correspond.
        for (const qsizetype k : shuffled.correctIndices) {
            letters.append(QuizPdf::optionLetter(k));
            right.append(shuffled.options.at(k));
        }
        QVERIFY2(text.contains(QString::number(at + 1) + ". " + letters.join(", ") + " (" + right.join(", ") + ")"),
                 qPrintable(text));
    }

    // A correct answer with a comma prints as one option, and the key names its one letter.
    void commaAnswerPrintsWhole()
    {
        if (!QFileInfo::exists(QStringLiteral("/usr/bin/pdftotext")))
            QSKIP("poppler-utils is not installed (scripts/install-deps)");
        DraftQuestion d = DraftQuestion::create();
        d.type = DraftQuestionType::twoChoice;
        d.prompt = QStringLiteral("Capital of the USA?");
        d.correctAnswer = QStringLiteral("Washington, D.C.");
        d.wrongAnswers = QStringLiteral("Boston, Denver");
        const QString path = m_dir.filePath(QStringLiteral("comma.pdf"));
        QVERIFY(TestSupport::writeFile(path, QuizPdf::render(QStringLiteral("Commas"), {d}, PDFExportKind::quizAndAnswerKey)));
        const auto r = TestSupport::run(QStringLiteral("/usr/bin/pdftotext"), {QStringLiteral("-layout"), path, "-"});
        QCOMPARE(r.exitCode, 0);
        const QString text = QString::fromUtf8(r.out);
        // The letter is captured because shuffling decides it; the key must then repeat that same
        // letter.
        const QRegularExpression option(QStringLiteral("^\\s+([A-Z])\\) Washington, D\\.C\\.$"),
                                        QRegularExpression::MultilineOption);
        const QRegularExpressionMatch printed = option.match(text);
        QVERIFY2(printed.hasMatch(), qPrintable(text));
        // Splitting at the comma would print an option line such as "C) D.C."; the whole answer
        // never puts ") " directly before "D.C.".
        QVERIFY2(!text.contains(QStringLiteral(") D.C.")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("1. ") + printed.captured(1) + QStringLiteral(" (Washington, D.C.)")),
                 qPrintable(text));
    }
};

// Q_OBJECT is used in a .cpp file, so the generated .moc has to be included after the class.
QTEST_MAIN(TstSampleOptions)
#include "tst_sampleoptions.moc"
