/*
 * Checks how SafeFileName turns titles and outside names into file names, and how it puts files
 * under those names without replacing anything. The first tests only compare strings: fromTitle,
 * asTyped and component. The later ones work on a real disk, each in a temporary folder of its
 * own, so nothing carries over between tests or rows. Within a test the order does matter, as
 * files, folders and links made by earlier steps decide which name is free next. Dangling links
 * come up repeatedly because they hold a name although an ordinary existence check says nothing is
 * there.
 */
#include "Clock.h"
#include "SafeFileName.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using SafeFileName::Target;

class Tst_safefilename : public QObject
{
    Q_OBJECT
private slots:
    void fromTitle_data();
    void fromTitle();
    void asTyped_data();
    void asTyped();
    void component_data();
    void component();
    void resolveInside_data();
    void resolveInside();
    void uniqueName();
    void placeUnderFreeName_data();
    void placeUnderFreeName();
    void longNamesStayWithinLimit();
    void createUniqueNeverReplaces();
    void createUniqueErrors();
    void renameNoReplace();
    void createNewNeverReplaces();
};

void Tst_safefilename::fromTitle_data()
{
    QTest::addColumn<QString>("title");
    // The result for the default target; the next column is for Target::Library, which differs in
    // these rows only by also replacing the percent sign.
    QTest::addColumn<QString>("anywhere");
    QTest::addColumn<QString>("library");
    const QString untitled = QStringLiteral("Untitled Quiz");
    QTest::newRow("plain") << QStringLiteral("Volcanoes") << QStringLiteral("Volcanoes") << QStringLiteral("Volcanoes");
    QTest::newRow("colon") << QStringLiteral("Unit 3: Volcanoes") << QStringLiteral("Unit 3- Volcanoes")
                           << QStringLiteral("Unit 3- Volcanoes");
    // Each forbidden character becomes one hyphen, so the length stays the same. The percent sign
    // survives in the first result and is replaced in the second.
    QTest::newRow("every forbidden character") << QStringLiteral("a/b\\c:d?e*f|g\"h<i>j%k")
                                               << QStringLiteral("a-b-c-d-e-f-g-h-i-j%k")
                                               << QStringLiteral("a-b-c-d-e-f-g-h-i-j-k");
    QTest::newRow("runs stay runs") << QStringLiteral("a//b") << QStringLiteral("a--b") << QStringLiteral("a--b");
    QTest::newRow("percent") << QStringLiteral("50% off") << QStringLiteral("50% off") << QStringLiteral("50- off");
    QTest::newRow("empty") << QString() << untitled << untitled;
    QTest::newRow("spaces") << QStringLiteral("   ") << untitled << untitled;
    // A tab or line break inside a title becomes a hyphen, but a title of nothing but white space
    // must give the fallback name. Blankness therefore can't be judged on the replaced text, which
    // would hold hyphens.
    QTest::newRow("white space and line breaks") << QStringLiteral(" \t\n\u00A0\u2028") << untitled << untitled;
    // Spaces around real text stay; only a title that is blank throughout is replaced.
    QTest::newRow("spaces kept") << QStringLiteral("  Quiz  ") << QStringLiteral("  Quiz  ")
                                 << QStringLiteral("  Quiz  ");
    QTest::newRow("control characters") << QStringLiteral("a\nb\tc\u007Fd") << QStringLiteral("a-b-c-d")
                                        << QStringLiteral("a-b-c-d");
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << QStringLiteral("a-b")
                         << QStringLiteral("a-b");
    // As whole names, one dot and two dots mean the folder itself and its parent, so every dot is
    // replaced. Three dots have no such meaning and stay.
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("-") << QStringLiteral("-");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("--") << QStringLiteral("--");
    QTest::newRow("three dots are a name") << QStringLiteral("...") << QStringLiteral("...") << QStringLiteral("...");
    // Here the dots are only the start of a longer name, so replacing the slash is enough to make
    // it harmless as a path.
    QTest::newRow("dot dot slash") << QStringLiteral("../x") << QStringLiteral("..-x") << QStringLiteral("..-x");
    // Half a surrogate pair is not a character and has no UTF-8 form, so it can't be written in a
    // file name as it stands.
    QTest::newRow("unpaired surrogate") << QString(QChar(0xD800) + QStringLiteral("x")) << QStringLiteral("-x")
                                        << QStringLiteral("-x");
    // The letter e with a separate combining accent must stay two code points; composing it would
    // change the name the user typed.
    QTest::newRow("unicode kept") << QStringLiteral("Caf\u00E9 \U0001F1EA\U0001F1EA e\u0301")
                                  << QStringLiteral("Caf\u00E9 \U0001F1EA\U0001F1EA e\u0301")
                                  << QStringLiteral("Caf\u00E9 \U0001F1EA\U0001F1EA e\u0301");
    // Long titles are cut on a grapheme boundary within 200 bytes, leaving room for suffixes.
    QTest::newRow("long") << QString(300, QChar(0xE9)) << QString(100, QChar(0xE9)) << QString(100, QChar(0xE9));
    // Three 4-byte emoji and two 3-byte joiners make 18 bytes that show as a single picture.
    const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
    // 190 + 18 is 208 bytes, over the 200 allowed. The first emoji alone would fit, but that would
    // split the family, so all of it goes and 190 letters remain.
    QTest::newRow("long, no half emoji") << QString(190, u'a') + family << QString(190, u'a')
                                         << QString(190, u'a');
    // The e and its 150 accents are one grapheme of 301 bytes, so the cut drops it whole. What is
    // left is a single space, so the check for a blank title has to hold after the cut too.
    QTest::newRow("blank after the cut") << QStringLiteral(" ") + QStringLiteral("e") + QString(150, QChar(0x301))
                                         << untitled << untitled;
}

void Tst_safefilename::fromTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, anywhere);
    QFETCH(QString, library);
    QCOMPARE(SafeFileName::fromTitle(title), anywhere);
    QCOMPARE(SafeFileName::fromTitle(title, Target::Library), library);
}

void Tst_safefilename::asTyped_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("name");
    // Unlike fromTitle, this keeps everything except separators, control characters and broken
    // surrogates.
    QTest::newRow("what Windows can't hold is kept") << QStringLiteral("a:b?c*d|e\"f<g>h%i") << QStringLiteral("html")
                                                     << QStringLiteral("a:b?c*d|e\"f<g>h%i.html");
    // The extension is given with its dot here and without it in the row above; both must yield
    // exactly one dot.
    QTest::newRow("separators") << QStringLiteral("a/b\\c") << QStringLiteral(".html") << QStringLiteral("a-b-c.html");
    QTest::newRow("control characters and NUL") << QString(QStringLiteral("a\n\u007F") + QChar(0) + u'b')
                                                << QStringLiteral("html") << QStringLiteral("a---b.html");
    QTest::newRow("unpaired surrogate") << QString(QChar(0xDC00) + QStringLiteral("x")) << QStringLiteral("html")
                                        << QStringLiteral("-x.html");
    QTest::newRow("not trimmed") << QStringLiteral(" x ") << QStringLiteral("html") << QStringLiteral(" x .html");
    // The lone dot is only a danger when no extension follows, so these two rows pass an empty
    // one.
    QTest::newRow("dot without extension") << QStringLiteral(".") << QString() << QStringLiteral("-");
    QTest::newRow("dot dot without extension") << QStringLiteral("..") << QString() << QStringLiteral("--");
    // The whole name may take 255 bytes. The extension with its dot uses 5, which leaves 250, or
    // 125 letters of 2 bytes each.
    QTest::newRow("cut to fit") << QString(300, QChar(0xE9)) << QStringLiteral("html")
                                << QString(125, QChar(0xE9)) + QStringLiteral(".html");
    // One grapheme longer than a name: cut between code points rather than leave only ".html".
    QTest::newRow("grapheme longer than a name") << QStringLiteral("e") + QString(200, QChar(0x301))
                                                 << QStringLiteral("html")
                                                 << QStringLiteral("e") + QString(124, QChar(0x301))
                                                        + QStringLiteral(".html");
}

void Tst_safefilename::asTyped()
{
    QFETCH(QString, title);
    QFETCH(QString, extension);
    QFETCH(QString, name);
    QCOMPARE(SafeFileName::asTyped(title, extension), name);
}

void Tst_safefilename::component_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // "<none>" when refused
    QTest::newRow("plain") << QStringLiteral("quiz.lumoretn") << QStringLiteral("quiz.lumoretn");
    QTest::newRow("spaces kept") << QStringLiteral(" my quiz ") << QStringLiteral(" my quiz ");
    // The folder part is thrown away rather than refused: only what follows the last separator
    // counts, so even a climbing path gives a usable name.
    QTest::newRow("parent") << QStringLiteral("../x") << QStringLiteral("x");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("passwd");
    QTest::newRow("climbing") << QStringLiteral("a/../../b") << QStringLiteral("b");
    // A backslash separates too, although it is an ordinary character in file names on Unix, as
    // names may come from another system.
    QTest::newRow("backslash parent") << QStringLiteral("..\\x") << QStringLiteral("x");
    QTest::newRow("windows path") << QStringLiteral("C:\\Users\\me\\quiz.pdf") << QStringLiteral("quiz.pdf");
    QTest::newRow("hidden kept") << QStringLiteral("dir/.notes") << QStringLiteral(".notes");
    QTest::newRow("empty") << QString() << QStringLiteral("<none>");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("<none>");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("<none>");
    QTest::newRow("ends in dot dot") << QStringLiteral("a/..") << QStringLiteral("<none>");
    QTest::newRow("ends in backslash dot dot") << QStringLiteral("a\\..") << QStringLiteral("<none>");
    // After the last slash nothing is left, and an empty name is refused rather than falling back
    // to the folder's name.
    QTest::newRow("folder") << QStringLiteral("dir/") << QStringLiteral("<none>");
    QTest::newRow("root") << QStringLiteral("/") << QStringLiteral("<none>");
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b")) << QStringLiteral("<none>");
    // The last part alone would be a fine name, but a NUL anywhere in the input refuses it all.
    QTest::newRow("NUL in folder part") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("/b"))
                                        << QStringLiteral("<none>");
}

void Tst_safefilename::component()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    // The placeholder lets one string column stand for both outcomes; no accepted row expects that
    // text.
    QCOMPARE(SafeFileName::component(name).value_or(QStringLiteral("<none>")), expected);
}

void Tst_safefilename::resolveInside_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the folder; "<none>" when refused
    QTest::newRow("plain") << QStringLiteral("quiz.lumoretn") << QStringLiteral("quiz.lumoretn");
    // Going up is allowed as long as the path stays within the folder: sub and the step back
    // cancel out, leaving y.
    QTest::newRow("dot segments inside") << QStringLiteral("./sub/../y") << QStringLiteral("y");
    // The link leads to a folder inside, so it is accepted, and the answer keeps the link's name
    // instead of its target's.
    QTest::newRow("through inner link") << QStringLiteral("inner/z") << QStringLiteral("inner/z");
    QTest::newRow("parent") << QStringLiteral("../x") << QStringLiteral("<none>");
    QTest::newRow("absolute") << QStringLiteral("/etc/passwd") << QStringLiteral("<none>");
    // One step down and two up ends outside the folder, so it is refused; component would have
    // kept b.
    QTest::newRow("climbing") << QStringLiteral("a/../../b") << QStringLiteral("<none>");
    QTest::newRow("backslash parent") << QStringLiteral("..\\x") << QStringLiteral("<none>");
    QTest::newRow("empty") << QString() << QStringLiteral("<none>");
    QTest::newRow("dot") << QStringLiteral(".") << QStringLiteral("<none>");
    QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0)) << QStringLiteral("<none>");
    QTest::newRow("link to outside") << QStringLiteral("out") << QStringLiteral("<none>");
    // Nothing named new exists yet, so checking the full path for existence can't settle this. The
    // link in the part that does exist has to be followed to see that it leads outside.
    QTest::newRow("through link to outside") << QStringLiteral("out/new") << QStringLiteral("<none>");
    // Its target doesn't exist, but creating a file through the link would put it in the outside
    // folder.
    QTest::newRow("dangling link") << QStringLiteral("dangling") << QStringLiteral("<none>");
}

void Tst_safefilename::resolveInside()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString folder = tmp.filePath(QStringLiteral("lib"));
    const QString outside = tmp.filePath(QStringLiteral("outside"));
    // Builds lib with a real folder sub and three links: out and dangling lead outside, inner
    // leads back to sub. Every row sees the same layout.
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")) && QDir().mkpath(outside));
    QVERIFY(QFile::link(outside, folder + QStringLiteral("/out")));
    QVERIFY(QFile::link(outside + QStringLiteral("/missing"), folder + QStringLiteral("/dangling")));
    QVERIFY(QFile::link(folder + QStringLiteral("/sub"), folder + QStringLiteral("/inner")));
    // The folder reached through a symlink of its own is fine.
    const QString viaLink = tmp.filePath(QStringLiteral("lib-link"));
    QVERIFY(QFile::link(folder, viaLink));

    // The answer must start with the base as the caller wrote it, so going through lib-link must
    // not return a path under lib.
    for (const QString &base : {folder, viaLink}) {
        const std::optional<QString> got = SafeFileName::resolveInside(base, name);
        if (expected == u"<none>")
            QVERIFY2(!got, qPrintable(got.value_or(QString())));
        else
            QCOMPARE(got.value_or(QStringLiteral("<none>")), base + u'/' + expected);
    }
    // Resolving a name must leave nothing behind outside, even for the rows that pass through a
    // link.
    QVERIFY(QDir(outside).isEmpty());
}

void Tst_safefilename::uniqueName()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    const QString base = QStringLiteral("Quiz");
    // Only proposes a name and creates nothing, so the same answer would come again until
    // something takes it. That is why the test makes the files itself.
    QCOMPARE(SafeFileName::uniqueName(dir, base, QStringLiteral("lumoretn")), QStringLiteral("Quiz.lumoretn"));
    QVERIFY(TestSupport::writeFile(dir + QStringLiteral("/Quiz.lumoretn"), "x"));
    QCOMPARE(SafeFileName::uniqueName(dir, base, QStringLiteral(".lumoretn")), QStringLiteral("Quiz 2.lumoretn"));
    // A dangling link or a folder holds the name too.
    QVERIFY(QFile::link(dir + QStringLiteral("/nowhere"), dir + QStringLiteral("/Quiz 2.lumoretn")));
    // With the file, the link and this folder, the plain name and numbers 2 and 3 are all held, so
    // the next answer is 4.
    QVERIFY(QDir(dir).mkdir(QStringLiteral("Quiz 3.lumoretn")));
    QCOMPARE(SafeFileName::uniqueName(dir, base, QStringLiteral("lumoretn")), QStringLiteral("Quiz 4.lumoretn"));
    // Other extensions and no extension are separate names.
    QCOMPARE(SafeFileName::uniqueName(dir, base, QStringLiteral("pdf")), QStringLiteral("Quiz.pdf"));
    QCOMPARE(SafeFileName::uniqueName(dir, base, QString()), QStringLiteral("Quiz"));
}

// What happens when the place callback runs: it creates the file normally, finds on its first call
// that someone else has just taken the name, or fails for a reason that has nothing to do with the
// name.
enum class Meanwhile { Nothing, NameTaken, Refused };

void Tst_safefilename::placeUnderFreeName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("lowerCase");
    QTest::addColumn<Meanwhile>("meanwhile");
    QTest::addColumn<QString>("expected"); // "<failure>": place's own failure comes back

    const QStringList none;
    const QStringList quiz{QStringLiteral("Quiz.lumoret")};
    QTest::newRow("free name kept") << none << "Quiz.lumoret" << false << Meanwhile::Nothing << "Quiz.lumoret";
    // The stamp is the clock's time in seconds since the epoch, which the test holds at 1000.
    QTest::newRow("taken: seconds") << quiz << "Quiz.lumoret" << false << Meanwhile::Nothing << "Quiz-1000.lumoret";
    // A second file in the same second gets a number after the stamp, and the counting starts at
    // 2.
    QTest::newRow("stamped taken: number")
        << QStringList{QStringLiteral("Quiz.lumoret"), QStringLiteral("Quiz-1000.lumoret")} << "Quiz.lumoret" << false
        << Meanwhile::Nothing << "Quiz-1000 2.lumoret";
    // Without an extension the stamped name still ends in a full stop, because the dot is added
    // before the empty extension.
    QTest::newRow("no extension: full stop")
        << QStringList{QStringLiteral("README")} << "README" << false << Meanwhile::Nothing << "README-1000.";
    // The stamp goes before the last dot only, so the tar part counts as the base.
    QTest::newRow("last extension only")
        << QStringList{QStringLiteral("notes.tar.gz")} << "notes.tar.gz" << false << Meanwhile::Nothing
        << "notes.tar-1000.gz";
    QTest::newRow("extension as given")
        << QStringList{QStringLiteral("Quiz.LUMORET")} << "Quiz.LUMORET" << false << Meanwhile::Nothing
        << "Quiz-1000.LUMORET";
    // Only the extension is lower-cased in the stamped name; the capital Q in the base stays.
    QTest::newRow("extension lower-cased")
        << QStringList{QStringLiteral("Quiz.LUMORET")} << "Quiz.LUMORET" << true << Meanwhile::Nothing
        << "Quiz-1000.lumoret";
    // The first name looks free, but the callback finds it taken, so the search must go on to the
    // stamped name instead of giving up.
    QTest::newRow("taken meanwhile") << none << "Quiz.lumoret" << false << Meanwhile::NameTaken << "Quiz-1000.lumoret";
    // The plain name is already held, so the callback's first call is for the stamped name. Losing
    // that one leads to the numbered name.
    QTest::newRow("stamped taken meanwhile")
        << quiz << "Quiz.lumoret" << false << Meanwhile::NameTaken << "Quiz-1000 2.lumoret";
    QTest::newRow("refused") << none << "Quiz.lumoret" << false << Meanwhile::Refused << "<failure>";
    QTest::newRow("refused after a taken name") << quiz << "Quiz.lumoret" << false << Meanwhile::Refused << "<failure>";
}

// The name as given while it is free, then the seconds and a number, never replacing anything; a failure
// that is not a taken name ends the search with place's own reason.
void Tst_safefilename::placeUnderFreeName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(bool, lowerCase);
    QFETCH(Meanwhile, meanwhile);
    QFETCH(QString, expected);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    for (const QString &taken : existing)
        QVERIFY(TestSupport::writeFile(dir + u'/' + taken, "old"));
    // A fixed time makes the stamp predictable. The clock is declared before the scope that uses
    // it, so it is destroyed after it.
    const ManualClock clock(QDateTime::fromSecsSinceEpoch(1000, Qt::UTC));
    const ScopedClock scoped(clock);

    int calls = 0;
    const auto place = [&](const QString &path) -> Result<void> {
        // The count comes first in the condition so that every call is counted, whatever the row;
        // behind the other test it would be skipped by short-circuiting.
        if (calls++ == 0 && meanwhile == Meanwhile::NameTaken) {
            // The rival file is really written, and the failure carries no code, so the file now
            // at the path is what shows that the name is taken.
            TestSupport::writeFile(path, "someone else");
            return Failure{QStringLiteral("Taken.")};
        }
        if (meanwhile == Meanwhile::Refused)
            return Failure{QStringLiteral("No room.")};
        // createNew refuses a name that exists, so a wrong choice of name fails here instead of
        // overwriting.
        return SafeFileName::createNew(path, "new");
    };
    const auto extension = lowerCase ? SafeFileName::StampedExtension::LowerCase
                                     : SafeFileName::StampedExtension::AsGiven;
    const Result<QString> placed = SafeFileName::placeUnderFreeName(dir, name, place, extension);
    if (expected == u"<failure>") {
        QVERIFY(!placed);
        QCOMPARE(placed.error(), QStringLiteral("No room."));
        // One call proves that there was no retry after the refusal. In the row with an existing
        // file it also shows that a name known to be taken is passed over without calling place.
        QCOMPARE(calls, 1);
    } else {
        // error() is asked for only on failure, as the message is evaluated even when the check
        // passes.
        QVERIFY2(placed, qPrintable(placed ? QString() : placed.error()));
        QCOMPARE(*placed, dir + u'/' + expected);
        QCOMPARE(TestSupport::readFile(*placed), QByteArray("new"));
    }
    // Read back in every row, failed ones included: files that were there first must keep their
    // contents.
    for (const QString &taken : existing)
        QCOMPARE(TestSupport::readFile(dir + u'/' + taken), QByteArray("old"));
}

void Tst_safefilename::longNamesStayWithinLimit()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    // 300 bytes of a 2-byte letter, then a 4-byte emoji: cuts must keep whole characters.
    const QString base = QString(150, QChar(0xE9)) + QStringLiteral("\U0001F600");
    // The room for the base shrinks as the ending grows: ".lumoretn" takes 9 of 255 bytes, leaving
    // at most 123 two-byte letters, while " 2.lumoretn" takes 11 and leaves at most 122.
    for (int i = 0; i < 3; ++i) {
        // Asked before creating, as creating takes the name. Both functions must shorten and
        // number the base alike.
        const QString predicted = SafeFileName::uniqueName(dir, base, QStringLiteral("lumoretn"));
        const Result<QString> path = SafeFileName::createUnique(dir, base, QStringLiteral("lumoretn"), "data");
        QVERIFY(path);
        const QString name = QFileInfo(*path).fileName();
        QCOMPARE(name, predicted);
        QVERIFY(name.toUtf8().size() <= 255);
        // The ending must survive the cut: no number in the first round, then 2 and 3.
        QVERIFY(name.endsWith(i == 0 ? QStringLiteral(".lumoretn") : QStringLiteral(" %1.lumoretn").arg(i + 1)));
        // A character cut in the middle would come back from the disk as the replacement
        // character.
        QVERIFY(!name.contains(QChar(0xFFFD)));
    }
    // Three rounds give three files. Hidden ones are listed too, so a leftover temporary file
    // would raise the count.
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 3);
}

void Tst_safefilename::createUniqueNeverReplaces()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    const QString ext = QStringLiteral("lumoretn");
    const QString base = QStringLiteral("Caf\u00E9 Quiz");

    const auto first = SafeFileName::createUnique(dir, base, ext, "one");
    // On failure the error text takes the path's place, so the mismatch report says what went
    // wrong.
    QCOMPARE(first ? *first : first.error(), dir + QStringLiteral("/Caf\u00E9 Quiz.lumoretn"));
    const auto second = SafeFileName::createUnique(dir, base, ext, "two");
    QCOMPARE(second ? *second : second.error(), dir + QStringLiteral("/Caf\u00E9 Quiz 2.lumoretn"));

    // Names that appear after a caller looked (another program saving at the same moment): a file, and
    // a dangling link that must not be followed.
    QVERIFY(TestSupport::writeFile(dir + QStringLiteral("/Caf\u00E9 Quiz 3.lumoretn"), "keep"));
    QVERIFY(QFile::link(dir + QStringLiteral("/target"), dir + QStringLiteral("/Caf\u00E9 Quiz 4.lumoretn")));
    // Empty contents are still a valid file. Numbers 3 and 4 are held by then, one of them only by
    // a link, so this one becomes 5.
    const auto fifth = SafeFileName::createUnique(dir, base, ext, QByteArray());
    QCOMPARE(fifth ? *fifth : fifth.error(), dir + QStringLiteral("/Caf\u00E9 Quiz 5.lumoretn"));
    // Writing through the dangling link would have created its target.
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/target")));

    // Python reads the folder back on its own: exact names in UTF-8, whole contents, no temporary left.
    const TestSupport::ProcessResult r = TestSupport::runPython(QStringLiteral(R"(
import os, sys
d = sys.argv[1]
for name in sorted(os.listdir(d)):
    p = os.path.join(d, name)
    kind = 'link' if os.path.islink(p) else 'file'
    data = open(p, 'rb').read().decode() if kind == 'file' else ''
    print(f'{name}|{kind}|{data}')
)"),
                                                                {dir});
    QCOMPARE(r.exitCode, 0);
    // The order is by code point: a space sorts before a full stop, so the numbered names come
    // before the plain one. The link's contents are left blank, as opening it would fail.
    QCOMPARE(QString::fromUtf8(r.out),
             QStringLiteral("Caf\u00E9 Quiz 2.lumoretn|file|two\n"
                            "Caf\u00E9 Quiz 3.lumoretn|file|keep\n"
                            "Caf\u00E9 Quiz 4.lumoretn|link|\n"
                            "Caf\u00E9 Quiz 5.lumoretn|file|\n"
                            "Caf\u00E9 Quiz.lumoretn|file|one\n"));

    // Same permissions as any other file the application creates.
    const QString plain = dir + QStringLiteral("/plain");
    // Made only after the folder was listed, so it isn't in the output above. It serves as the
    // measure for ordinary permissions, which a file made with owner-only access would not match.
    QVERIFY(TestSupport::writeFile(plain, "x"));
    QCOMPARE(QFileInfo(*first).permissions(), QFileInfo(plain).permissions());
}

void Tst_safefilename::createUniqueErrors()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    // The cases hold paths as plain strings, so they can be set up before the file that one of
    // them refers to exists.
    const struct
    {
        const char *what;
        QString folder;
        QString base;
    } cases[] = {
        {"missing folder", dir + QStringLiteral("/missing"), QStringLiteral("Quiz")},
        {"folder is a file", dir + QStringLiteral("/file"), QStringLiteral("Quiz")},
        {"slash in base", dir, QStringLiteral("../Quiz")},
        {"NUL in base", dir, QString(QStringLiteral("Qu") + QChar(0) + QStringLiteral("iz"))},
    };
    QVERIFY(TestSupport::writeFile(dir + QStringLiteral("/file"), "x"));
    for (const auto &c : cases) {
        const Result<QString> path = SafeFileName::createUnique(c.folder, c.base, QStringLiteral("lumoretn"), "data");
        QVERIFY2(!path, c.what);
        QVERIFY2(!path.error().isEmpty(), c.what);
    }
    // Only the file written by the test may be left: no failed attempt may leave a partial or
    // temporary file.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("file")});
    // The slash case would have ended up next to the temporary folder, where the listing above
    // can't see it.
    QVERIFY(!QDir(tmp.path() + QStringLiteral("/..")).exists(QStringLiteral("Quiz.lumoretn")));

    // Permission bits don't stop root, so the failure below couldn't be provoked. The skip comes
    // last so that root still runs the checks above.
    if (::geteuid() == 0)
        QSKIP("root can write into a read-only folder");
    const QString locked = dir + QStringLiteral("/locked");
    QVERIFY(QDir().mkdir(locked));
    // Reading and entering stay allowed, so the folder can still be listed at the end, while
    // creating a file in it is denied.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const Result<QString> path = SafeFileName::createUnique(locked, QStringLiteral("Quiz"), QStringLiteral("lumoretn"), "x");
    QVERIFY(!path);
    QCOMPARE(path.error(), QStringLiteral("Could not write to the folder \"%1\": Permission denied.").arg(locked));
    QVERIFY(QDir(locked).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void Tst_safefilename::renameNoReplace()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString a = tmp.filePath(QStringLiteral("a"));
    const QString b = tmp.filePath(QStringLiteral("b"));
    const QString c = tmp.filePath(QStringLiteral("c"));
    QVERIFY(TestSupport::writeFile(a, "A"));
    QVERIFY(TestSupport::writeFile(b, "B"));

    // An ordinary rename on Unix would silently replace b. Here it must fail and leave both files
    // as they were.
    const Result<void> taken = SafeFileName::renameNoReplace(a, b);
    QVERIFY(!taken);
    QCOMPARE(taken.error(), QStringLiteral("\"%1\" already exists.").arg(b));
    QCOMPARE(TestSupport::readFile(a), QByteArray("A"));
    QCOMPARE(TestSupport::readFile(b), QByteArray("B"));

    const Result<void> moved = SafeFileName::renameNoReplace(a, c);
    QVERIFY2(moved, qPrintable(moved ? QString() : moved.error()));
    QVERIFY(!QFileInfo::exists(a));
    QCOMPARE(TestSupport::readFile(c), QByteArray("A"));

    // The move above took a away, so the same path now serves as a missing source. This step
    // depends on that one.
    const Result<void> gone = SafeFileName::renameNoReplace(a, tmp.filePath(QStringLiteral("d")));
    QVERIFY(!gone);
    QCOMPARE(gone.error(), QStringLiteral("Could not move \"%1\" to \"%2\": No such file or directory")
                             .arg(a, tmp.filePath(QStringLiteral("d"))));
}

// One exact name, whole or not at all: a taken name (a file, or a dangling link that is not followed) is
// refused with NameTaken and left as it was; a folder that can't be written gives the system's reason.
void Tst_safefilename::createNewNeverReplaces()
{
    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString dir = tmp.path();
    QVERIFY(TestSupport::writeFile(dir + QStringLiteral("/taken.lumoretn"), "keep"));
    QVERIFY(QFile::link(dir + QStringLiteral("/target"), dir + QStringLiteral("/link.lumoretn")));
    // The first name holds U+3164, a letter that shows as blank, and must be used exactly as
    // given. The last case fails without a code, so a caller can tell a missing folder from a
    // taken name and not go on trying other names.
    const struct
    {
        const char *name;
        bool ok;
        FailureCode code;
    } cases[] = {
        {"Orlen Quist\u3164.lumoretn", true, {}},
        {"taken.lumoretn", false, SafeFileName::CreateCode::NameTaken},
        {"link.lumoretn", false, SafeFileName::CreateCode::NameTaken},
        {"missing/new.lumoretn", false, {}},
    };
    for (const auto &c : cases) {
        const QString path = dir + u'/' + QString::fromUtf8(c.name);
        const Result<void> created = SafeFileName::createNew(path, "new");
        QVERIFY2(created.ok() == c.ok, c.name);
        if (created.ok()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), QByteArray("new"));
        } else {
            // For the missing folder this compares with an empty FailureCode, so the failure must
            // not claim NameTaken.
            QCOMPARE(created.code(), c.code);
            QVERIFY(!created.error().contains(u'\n'));
        }
    }
    QFile kept(dir + QStringLiteral("/taken.lumoretn"));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("keep"));
    QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/target")));
    // The kept file, the link and the one new file make three. QDir::System is needed because Qt
    // leaves broken links out of a listing without it.
    QCOMPARE(QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System).size(), 3);
}

QTEST_GUILESS_MAIN(Tst_safefilename)
#include "tst_safefilename.moc"
