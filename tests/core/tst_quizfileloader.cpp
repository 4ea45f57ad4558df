/*
 * Checks loading of quiz files, bundle folders, zipped bundles and Anki packages, both through
 * QuizFileLoader and through the AnkiReader and ClipText functions beneath it. A Python script
 * first writes the archive fixtures into a temporary folder, and the tests add plain files, sparse
 * files and pipes of their own there. Some tests compare with fixed values, others with a second
 * way to the same answer, such as a regular expression, a map scan or decoding the whole text at
 * once. A load that unpacks something hands back a work folder, which the test records in a shared
 * list. After each test that list is emptied and the work folder root must hold nothing, so a
 * failed load that leaves files behind fails its test.
 */
#include "AnkiReader.h"
#include "ClipText.h"
#include "QuizFileLoader.h"
#include "SafeFileName.h"
#include "TextOrder.h"
#include "TestSupport.h"
#include "WorkFolder.h"

#include <QBuffer>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>

using TestSupport::readFile;
using TestSupport::writeFile;

namespace {

// Packages and zipped bundles made with python's own sqlite3 and zipfile, so the readers are judged on
// files they did not write.
const char *FixtureScript = R"PY(
import json, os, sqlite3, sys, zipfile
out = sys.argv[1]

def collection(path, notes, page_size=None, table=True):
    con = sqlite3.connect(path)
    if page_size:
        con.execute('PRAGMA page_size=%d' % page_size)
    if table:
        con.execute('CREATE TABLE notes (id INTEGER PRIMARY KEY, guid TEXT, flds TEXT)')
        for nid, flds in notes:
            con.execute('INSERT INTO notes (id, guid, flds) VALUES (?, ?, ?)', (nid, 'g%d' % nid, flds))
    else:
        con.execute('CREATE TABLE cards (id INTEGER PRIMARY KEY)')
    con.commit()
    con.close()
    with open(path, 'rb') as f:
        data = f.read()
    os.remove(path)
    return data

def package(name, members):
    with zipfile.ZipFile(os.path.join(out, name), 'w', zipfile.ZIP_DEFLATED) as z:
        for arcname, data in members:
            z.writestr(arcname, data)

tmp = os.path.join(out, 'tmp.db')
S = '\x1f'
# Inserted out of id order: the reader sorts by id.
deck = collection(tmp, [
    (30, 'One field only'),
    (10, '<img src="cat.jpg"> What is <b>this</b>?' + S + 'A&nbsp;cat<br>on a mat'),
    (20, '<img src="cat.jpg">' + S + 'Image only'),
    (40, '{{c1::Paris}} is in France' + S + 'Paris'),
    (50, "<IMG class='x' SRC='0'>Src is a stored name" + S + 'b'),
    (60, '<img src="../../evil.png">Escaping src' + S + 'b'),
    (70, '<img src="dog.png">Unknown picture' + S + 'b'),
    (80, '<img src="sub/../x.png">Src with a folder' + S + 'b'),
    (90, '<img src="evil">Map value escapes' + S + 'b'),
    (100, '' + S + ''),
    (110, 'T' + S + ''),
    (120, 'U'),
])
media = json.dumps({'0': 'cat.jpg', '1': 7, '../escape.png': 'evil'})
package('deck.apkg', [('collection.anki2', deck), ('media', media), ('0', b'JPEGDATA')])
package('newer.apkg', [('collection.anki21', collection(tmp, [(1, 'new' + S + 'x')])),
                       ('collection.anki2', collection(tmp, [(1, 'old' + S + 'x')])), ('media', '{}')])
package('nocollection.apkg', [('media', '{}')])
package('anki21b.apkg', [('collection.anki21b', b'zstd data'), ('media', '{}')])
package('nonotes.apkg', [('collection.anki2', collection(tmp, [])), ('media', '{}')])
package('emptyfronts.apkg', [('collection.anki2', collection(tmp, [
    (1, '<img src="cat.jpg">' + S + 'x'), (2, ' <br /> &nbsp; ' + S + 'y'), (3, '')])), ('media', '{}')])
# Every seventh front empty, fields split on empty and repeated separators.
package('many.apkg', [('collection.anki2', collection(tmp, [
    (i, ('' if i % 7 == 0 else 'front %d' % i) + S + 'back' + S * (i % 3) + S) for i in range(1, 1001)])),
    ('media', '{}')])
package('notable.apkg', [('collection.anki2', collection(tmp, [], table=False)), ('media', '{}')])
package('garbage.apkg', [('collection.anki2', b'this is not a database at all' * 100), ('media', '{}')])
# A large media map: every note's picture is found through it, the first stored name of a shared value wins.
names = {str(i): 'pic %d.jpg' % i for i in range(100000)}
names['099999'] = 'pic 7.jpg'
package('bigmedia.apkg', [('collection.anki2', collection(tmp, [
    (i, '<img src="pic %d.jpg">Q %d' % (i * 7, i) + S + 'b') for i in range(1, 10001)])),
    ('media', json.dumps(names))])
# Sizes no real deck has: each is refused before it takes memory out of proportion to the package.
package('manyfields.apkg', [('collection.anki2', collection(tmp, [(1, 'q' + S * 3000000 + 'b')])), ('media', '{}')])
package('hugefield.apkg', [('collection.anki2', collection(tmp, [(1, 'q' + S + 'x' * (30 << 20))])),
                           ('media', '{}')])
package('hugemedia.apkg', [('collection.anki2', collection(tmp, [(1, 'q' + S + 'a')])),
                           ('media', '{"0": "' + 'x' * (16 << 20) + '"}')])
with open(os.path.join(out, 'tiny.anki2'), 'wb') as f:
    f.write(collection(tmp, [(i, 'a' + S + 'b') for i in range(1, 1001)]))
with open(os.path.join(out, 'longfield.anki2'), 'wb') as f:
    f.write(collection(tmp, [(1, 'a' + S + 'b'), (2, 'q' + S + 'x' * (2 << 20))]))
con = sqlite3.connect(tmp)
con.execute("CREATE VIEW notes AS WITH RECURSIVE c(id, flds) AS (SELECT 1, 'a' || char(31) || 'b' "
            "UNION ALL SELECT id + 1, flds FROM c) SELECT id, flds FROM c")
con.commit()
con.close()
with open(tmp, 'rb') as f:
    package('endlessview.apkg', [('collection.anki2', f.read()), ('media', '{}')])
os.remove(tmp)
big = collection(tmp, [(i, 'front %d' % i + S + 'back ' + 'x' * 100) for i in range(1, 301)], page_size=1024)
big = big[:20 * 1024] + b'\xff' * 1024 + big[21 * 1024:]
package('damaged.apkg', [('collection.anki2', big), ('media', '{}')])

info = json.dumps({'title': 'Quiz', 'file': 'quiz.lumoret'})
quiz = json.dumps({'questions': {'q1': {'type': ['typed'], 'prompts': ['P'], 'bun': ['pic.png']}}})
def bundle(prefix):
    return [(prefix + 'info', info), (prefix + 'quiz.lumoret', quiz), (prefix + 'pic.png', b'PNG')]
package('quiz.lumbun', [('README.txt', 'x')] + bundle('Quiz.lumoretbundle/'))
package('nested.lumbun', bundle('Outer/Quiz.lumoretbundle/'))
package('capitals.lumbun', bundle('Quiz.LUMORETBUNDLE/'))
package('slip.lumbun', bundle('Quiz.lumoretbundle/') + [('../../../../escaped.txt', 'gotcha')])
package('absolute.lumbun', bundle('Quiz.lumoretbundle/') + [('/tmp/escaped-absolute.txt', 'gotcha')])
package('hostile.lumbun', bundle('Quiz.lumoretbundle/') + [('../evil\nname' + 'n' * 5000, 'gotcha')])
# 12 MB of quiz in 12 KB of archive: reading it would take far more than the archive's size allows.
package('bigquiz.lumbun', [('Quiz.lumoretbundle/info', info), ('Quiz.lumoretbundle/quiz.lumoret', json.dumps(
    {'questions': {'q1': {'type': ['typed'], 'prompts': ['x' * (12 << 20)]}}}))])
)PY";

// Gives bare file names without their folders, since callers look for a known name wherever it may
// have landed. Hidden and system files are listed too, so a stray file is found under a dot folder
// as well.
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QFileInfo(it.next()).fileName();
    return names;
}

// The error text of a failed load, for test messages; never touches a successful result.
template <typename T>
const char *describe(const Result<T> &result)
{
    // Static so that the pointer outlives the call. There is one buffer per result type, and the
    // next call for the same type overwrites it, so the text has to be used at once.
    static QByteArray text;
    text = result ? QByteArray("no error") : QuizError::description(result.failure()).toUtf8();
    return text.constData();
}

// The error of a load that should have failed; an unexpected success gives an empty error (and its work
// folder is removed, so one failure does not cascade into the next test).
template <typename T>
Failure errorOf(const Result<T> &result)
{
    // A failed result is only read here, so a test may call this twice on the same one, once for
    // the code and once for the message.
    if (!result)
        return result.failure();
    // Decided at compile time, because the other result types, such as a note list or a question
    // table, have no workFolder member and the line would not compile for them.
    if constexpr (std::is_same_v<T, LoadedQuizFile>)
        WorkFolder::removeFolder(result->workFolder);
    // The placeholder text differs from every expected message, so an unexpected success shows up
    // as a failed comparison that says what happened.
    return Failure{QStringLiteral("(it succeeded)")};
}

// Lists what lies directly in the work folder root, hidden entries included. A root that does not
// exist yet gives an empty list too, which counts as nothing left behind.
QStringList workFolderEntries()
{
    return QDir(WorkFolder::root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}


// A card field as the loader reads it.
QString cardText(const QString &html)
{
    return AnkiReader::fieldText(html);
}

// The yardstick for AnkiReader::imageSources: one source per match, in text order, with duplicates
// kept.
QStringList regexImageSources(const QString &html)
{
    // At least one character must stand between "<img" and "src", and the source must not be
    // empty. The greedy run up to "src" makes the last src of a tag win: <img src='a' src='b'>
    // gives b. The closing quote may be of the other kind than the opening one. A replacement for
    // this pattern has to keep all of that.
    static const QRegularExpression img(QStringLiteral(R"(<img[^>]+src\s*=\s*["']([^"']+)["'])"),
                                        QRegularExpression::CaseInsensitiveOption);
    QStringList sources;
    auto it = img.globalMatch(html);
    while (it.hasNext())
        sources.append(it.next().captured(1));
    return sources;
}

} // namespace

// QtTest runs the private slots in the order declared, and a slot ending in _data fills the rows
// for the slot of the same name. A test that loads something unpacked must add its work folder to
// m_loadedWorkFolders before its next check can fail, or the leftover folder makes cleanup() fail
// as well.
class Tst_quizfileloader : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before the first test; a failure here stops all the others, which need the
    // fixtures.
    void initTestCase();
    // Runs after each test and after each data row, so every row is held to an empty work folder
    // root on its own.
    void cleanup();

    void plainText_data();
    void plainText();
    void imageSources();
    void imageSourcesAsTheRegex();
    void pictureNames_data();
    void pictureNames();
    void pictureNamesAsScanningTheMap();
    void bigMediaMap();
    void notesWithinBudget();

    void ankiImport();
    void ankiApkgExportDeck();
    void ankiDeckPlaysInItsOrder();
    void ankiErrors_data();
    void ankiErrors();
    void ankiTooLarge_data();
    void ankiTooLarge();
    void wholeLibraryAnki();

    void jsonByExtension();
    void jsonErrors();
    void zeroFilledFailsAtFirstBadByte_data();
    void zeroFilledFailsAtFirstBadByte();
    void clipReadFindsEveryStringEnd();
    void refusedAsTheWholeFileWordsIt_data();
    void refusedAsTheWholeFileWordsIt();
    void clipsOfEveryLengthRead();
    void clipReadLeavesParseRoom();
    void documentsOnlyTheSlowerReadTakes();
    void memoryRunsShort();
    void bundleFolder();
    void bundleInfoErrors_data();
    void bundleInfoErrors();
    void questionImagePaths();
    void zippedBundle();
    void zippedBundleErrors_data();
    void zippedBundleErrors();
    void hostileNamesGiveOneShortLine();
    void archivesThatAreNoFiles_data();
    void archivesThatAreNoFiles();

private:
    // Only builds the path; the file need not exist, which the tests for missing files rely on.
    QString fixture(const QString &name) const { return m_dir.filePath(name); }
    QString makeBundle(const QString &name, const QByteArray &info);

    // Holds the Python fixtures and the files the tests write. It is shared by all tests and goes
    // with the test object, so a file name used by two tests would be overwritten.
    QTemporaryDir m_dir;
    // Work folders of loads that succeeded in the current test. cleanup() removes them and empties
    // the list.
    QStringList m_loadedWorkFolders;
};

void Tst_quizfileloader::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The script gets the folder as its only argument and writes every fixture in one run.
    const auto result = TestSupport::runPython(QString::fromUtf8(FixtureScript), {m_dir.path()});
    // Python's own error output becomes the failure message, so a missing module or a script error
    // can be read in the test log.
    QVERIFY2(result.exitCode == 0, result.err.constData());
    // QDir takes an empty path for the current directory, so with an empty root
    // workFolderEntries() would list the wrong place.
    QVERIFY(!WorkFolder::root().isEmpty());
}

void Tst_quizfileloader::cleanup()
{
    // QVERIFY returns at the first folder that cannot be removed, which leaves the list as it is.
    for (const QString &folder : std::as_const(m_loadedWorkFolders))
        QVERIFY(WorkFolder::removeFolder(folder));
    // Without this the next cleanup() would try to remove the same folders again.
    m_loadedWorkFolders.clear();
    // Every test leaves the work folder as it found it: loads that fail must clean up after themselves.
    QCOMPARE(workFolderEntries(), QStringList());
}

// Each row is a card field's HTML and the plain text it must become. Together they fix the order
// of the steps: line breaks and tags are dealt with first, entities after that, and trimming works
// on the result.
void Tst_quizfileloader::plainText_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");

    QTest::newRow("line breaks any case") << "a<br>b<BR/>c<Br />d" << "a\nb\nc\nd";
    // The div and b tags go with their attributes, and nothing is put in their place.
    QTest::newRow("tags removed") << "<div class=\"x\"><b>bold</b> text</div>" << "bold text";
    QTest::newRow("entities") << "&lt;p&gt; &quot;q&quot; &#39;s&#39; a&nbsp;b &amp; c" << "<p> \"q\" 's' a b & c";
    // Entities are replaced in one pass: "&amp;" becomes "&", and the "lt;" after it is not looked
    // at again. A second pass would turn this into "<".
    QTest::newRow("text escaped twice comes out escaped once") << "&amp;lt;" << "&lt;";
    // Were entities decoded before tags are removed, the decoded <b> would be taken for a tag and
    // lost.
    QTest::newRow("entity tags survive tag removal") << "&lt;b&gt;x&lt;/b&gt;" << "<b>x</b>";
    // The breaks at both ends turn into newlines and then go with the other white space, so
    // trimming has to come after the breaks are replaced.
    QTest::newRow("trimmed") << "  <br> \n text \t<br/>" << "text";
    // A field holding only a picture gives empty text, which is why such fronts are dropped on
    // import.
    QTest::newRow("only an image") << "<img src=\"cat.jpg\">" << "";
    QTest::newRow("cloze kept") << "{{c1::Paris}}" << "{{c1::Paris}}";
    // "<>" has nothing between its brackets and the last "<" has no ">" after it, so neither is a
    // tag.
    QTest::newRow("empty and unclosed brackets kept") << "a<>b < c" << "a<>b < c";
    // The tag starts at the second "<". The first one stays as text, <b> goes, and the ">" after y
    // is text as well.
    QTest::newRow("a < before a tag is text") << "x<<b>y>z" << "x<y>z";
    // Items are set apart by one line break; the one that opening the list might give is gone
    // after trimming.
    QTest::newRow("list items are lines") << "<ul><li>a</li><li>b</li></ul>" << "a\nb";
    QTest::newRow("every entity") << "caf&eacute; &#8364;3 &mdash;" << QStringLiteral("caf\u00e9 \u20ac3 \u2014");
    // The space before the first sound reference goes too: "Hear " at the end of a line comes out
    // as "Hear". A name with a space in it, as in "a b.ogg", is still a sound reference.
    QTest::newRow("sound references go") << "Hear [sound:bird.mp3]<br>[sound:a b.ogg]it" << "Hear\nit";
    // "[sound:]" has no name and "[sound:x" has no closing bracket, so both are kept as the card's
    // own words.
    QTest::newRow("no sound without a name or an end") << "[sound:] and [sound:x" << "[sound:] and [sound:x";
    // The line break inside the tag belongs to the tag and leaves no newline in the text.
    QTest::newRow("tag across lines") << "a<span\nclass=x>b" << "ab";
}

void Tst_quizfileloader::plainText()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QCOMPARE(cardText(html), text);
}

void Tst_quizfileloader::imageSources()
{
    // Covers upper case, single quotes, spaces around the equals sign and a name with a space. The
    // empty src and the img without a src give no entry rather than an empty one.
    QCOMPARE(AnkiReader::imageSources(
                 QStringLiteral("<img src=\"a.jpg\">x<IMG alt='y' SRC = 'b c.png'/><img src=\"\"><img alt=x>")),
             QStringList({QStringLiteral("a.jpg"), QStringLiteral("b c.png")}));
    QCOMPARE(AnkiReader::imageSources(QStringLiteral("no pictures")), QStringList());
    QCOMPARE(AnkiReader::imageSources(QStringLiteral("<IMG SRC='u.png'>")), QStringList{QStringLiteral("u.png")});
}

// Compares the reader with the regular expression over many generated strings, so that a faster
// scan cannot drift from it on odd input.
void Tst_quizfileloader::imageSourcesAsTheRegex()
{
    // Pieces that start, end, nest or break up line breaks, tags, entities and image tags.
    const QStringList pieces = {
        QStringLiteral("<"),       QStringLiteral(">"),      QStringLiteral("&"),      QStringLiteral(";"),
        QStringLiteral("amp;"),    QStringLiteral("lt;"),    QStringLiteral("gt;"),    QStringLiteral("quot;"),
        QStringLiteral("#39;"),    QStringLiteral("nbsp;"),  QStringLiteral("&amp;"),  QStringLiteral("<br>"),
        QStringLiteral("<BR/>"),   QStringLiteral("<bR />"), QStringLiteral("br"),     QStringLiteral("<b"),
        QStringLiteral("/"),       QStringLiteral(" "),      QStringLiteral("x"),      QStringLiteral("\n"),
        QStringLiteral("<>"),      QStringLiteral("<IMG"),   QStringLiteral("<iMg"),   QStringLiteral(" src='a'"),
        QStringLiteral("\u00a0"), QStringLiteral("\u0130"), QStringLiteral("\U0001F600"),
    };
    // The pieces are joined into samples, and the second list adds whole strings worth testing as
    // they stand. U+0130 becomes longer when put in lower case and U+1F600 takes two UTF-16 units,
    // so a scan that mixes up positions between two forms of the text gives a wrong source here.
    const QStringList samples = TestSupport::pieceSamples(
        pieces,
        {
            QStringLiteral("&amp;amp;lt;"), QStringLiteral("&amp;nbsp;"), QStringLiteral("&am<b>p;lt;"),
            QStringLiteral("&amp;<i>lt;</i>"), QStringLiteral("<a <br> b>c"), QStringLiteral("<<br>>x"),
            QStringLiteral("&l&lt;t;"), QStringLiteral("<b&amp;>&amp;lt;"), QStringLiteral("&amp;&amp;lt;"),
            QStringLiteral("<img alt=x src=\"y.png\"><IMG SRC='z'>"), QStringLiteral("< img src='n'>"),
        },
        42);
    for (const QString &html : std::as_const(samples)) {
        // The sample itself is the failure message, so a mismatch can be replayed from the log.
        const QByteArray shown = html.toUtf8();
        QVERIFY2(AnkiReader::imageSources(html) == regexImageSources(html), shown.constData());
    }
}

// Each row is the src of a card's picture and the file name it leads to in the media map built by
// pictureNames(), whose keys are stored names and whose values are the names cards use.
void Tst_quizfileloader::pictureNames_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name"); // empty: no picture

    QTest::newRow("src is a value: its key") << "cat.jpg" << "0";
    // No entry has the value "1", so the src is taken as it stands, and that happens to be a
    // stored name.
    QTest::newRow("src is a key") << "1" << "1";
    // A src the map does not know is kept as a plain file name. Whether such a file exists is not
    // asked at this point.
    QTest::newRow("src unknown") << "dog.png" << "dog.png";
    QTest::newRow("src escapes") << "../../etc/passwd" << "";
    QTest::newRow("src absolute") << "/etc/passwd" << "";
    QTest::newRow("src with folder") << "a/b.png" << "";
    // The src itself is harmless, but the map leads it to "../x". The check therefore has to come
    // after the lookup, on the name found.
    QTest::newRow("key escapes") << "evil" << "";
    QTest::newRow("dot dot") << ".." << "";
    // Keys are compared as text, so "10" comes before "9" and is the first key with this value.
    QTest::newRow("shared value: first key in key order") << "same.png" << "10";
    // "2" is a key of its own and also the value of "3". The value is looked up first, so the
    // answer is "3" and not "2".
    QTest::newRow("src a key and a value: the value's key") << "2" << "3";
}

void Tst_quizfileloader::pictureNames()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    const QMap<QString, QString> media{{QStringLiteral("0"), QStringLiteral("cat.jpg")},
                                       {QStringLiteral("1"), QStringLiteral("dog.jpg")},
                                       {QStringLiteral("../x"), QStringLiteral("evil")},
                                       {QStringLiteral("9"), QStringLiteral("same.png")},
                                       {QStringLiteral("10"), QStringLiteral("same.png")},
                                       {QStringLiteral("2"), QStringLiteral("two.png")},
                                       {QStringLiteral("3"), QStringLiteral("2")}};
    // No picture becomes an empty string, so one column can hold both outcomes.
    QCOMPARE(AnkiReader::pictureName(source, AnkiReader::storedNames(media)).value_or(QString()), name);
}

// Guards storedNames(), which turns the map around once, against the plain scan below: the two
// must agree on shared values, on names that are keys as well as values, and on names that are
// refused.
void Tst_quizfileloader::pictureNamesAsScanningTheMap()
{
    // The lookup as it was first written, a scan of the map in key order per picture: the map built once
    // per package must name the same file for every src, over maps whose names collide often.
    const auto scanned = [](const QString &source, const QMap<QString, QString> &media) -> QString {
        QString name = source;
        for (auto it = media.begin(); it != media.end(); ++it) {
            if (it.value() == source) {
                name = it.key();
                break;
            }
        }
        // A name counts only if SafeFileName::component gives it back unchanged. A name that it
        // refuses or alters means no picture, not a picture under the altered name.
        const auto safe = SafeFileName::component(name);
        return safe && *safe == name ? name : QString();
    };
    // With only ten names for keys, values and sources, shared values are common. The list also
    // holds names that differ only in case, an empty name, a blank one, "..", and one with a
    // folder.
    const QStringList names{"a", "b", "A", "10", "9", "a.png", "..", "x/y", "", " "};
    // A fixed seed, so a failing round comes up again on the next run.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QMap<QString, QString> media;
        // The number of tries, 0 to 7, is drawn once as the loop starts. A key drawn twice
        // replaces the earlier entry, so the map can end up smaller than that, or empty.
        for (int i = int(random.bounded(8)); i > 0; --i)
            media.insert(names.at(random.bounded(int(names.size()))), names.at(random.bounded(int(names.size()))));
        const QHash<QString, QString> stored = AnkiReader::storedNames(media);
        for (const QString &source : names)
            QCOMPARE(AnkiReader::pictureName(source, stored).value_or(QString()), scanned(source, media));
    }
}

void Tst_quizfileloader::bigMediaMap()
{
    // 10,000 notes against a 100,000-entry map: each picture is looked up, not searched for.
    auto result = QuizFileLoader::importAnki(fixture(QStringLiteral("bigmedia.apkg")));
    QVERIFY2(result.ok(), describe(result));
    m_loadedWorkFolders << result->workFolder;
    const QuestionTable &questions = result->data.questions;
    QCOMPARE(questions.size(), 10000);
    for (auto it = questions.begin(); it != questions.end(); ++it) {
        // Keys read "Anki <number>", so the number starts at the sixth character. Note n uses "pic
        // <7n>.jpg", stored under the number 7n: note 10000 must name file "70000".
        const int n = it.key().mid(5).toInt();
        // "pic 7.jpg" is also the value of "099999", which comes first in key order.
        const QString stored = n == 1 ? QStringLiteral("099999") : QString::number(n * 7);
        QCOMPARE(it->bun.value(), QStringList{stored});
    }
}

void Tst_quizfileloader::notesWithinBudget()
{
    // Budgets far below the real one show where the reader stops: it counts each note before copying it.
    const QString tiny = fixture(QStringLiteral("tiny.anki2"));
    // All 1,000 notes fit the budget given for a size of 0, so the refusal on the next line comes
    // from the smaller budget and not from the file.
    QCOMPARE(AnkiReader::readNotes(tiny, QuizFileLoader::memoryBudget(0)).value().size(), 1000);
    // The texts are three bytes each, 3,000 in all, far less than 100,000. The refusal shows that
    // the count includes what a note costs in memory besides its characters.
    QCOMPARE(errorOf(AnkiReader::readNotes(tiny, 100000)), QuizError::tooLarge());
    // A row longer than the budget allows is refused by SQLite before it reads the text in.
    const QString longField = fixture(QStringLiteral("longfield.anki2"));
    // The second note's field is 2 MiB long and is still read with the ordinary budget.
    QCOMPARE(AnkiReader::readNotes(longField, QuizFileLoader::memoryBudget(0)).value().size(), 2);
    // The field would fit three times into 6 MiB, so the limit for a row is well below the budget
    // itself.
    QCOMPARE(errorOf(AnkiReader::readNotes(longField, 6 << 20)), QuizError::tooLarge());

    const QMap<QString, QString> media{{QStringLiteral("0"), QStringLiteral("cat.jpg")}};
    const QString folder = m_dir.filePath(QStringLiteral("mediafolder"));
    QVERIFY(QDir().mkpath(folder));
    writeFile(folder + QLatin1String("/media"), R"({"0": "cat.jpg", "1": 7})");
    // The entry "1" has a number for its value and is left out; the rest of the map is still read.
    QCOMPARE(AnkiReader::readMediaMap(folder, QuizFileLoader::memoryBudget(0)).value(), media);
    // The file is 24 bytes long, yet a budget of 100 refuses it: here too the budget covers the
    // map in memory and not just the bytes on disk.
    QCOMPARE(errorOf(AnkiReader::readMediaMap(folder, 100)), QuizError::tooLarge());
}

// Follows whole packages through load(): the choice of reader by extension, the order and
// numbering of notes, field text, pictures, and which collection is read.
void Tst_quizfileloader::ankiImport()
{
    const QString copy = fixture(QStringLiteral("DECK.APKG")); // the extension is compared in lower case
    QVERIFY(QFile::copy(fixture(QStringLiteral("deck.apkg")), copy));
    auto result = QuizFileLoader::load(copy);
    QVERIFY2(result.ok(), describe(result));
    const LoadedQuizFile loaded = *result;
    m_loadedWorkFolders << loaded.workFolder;

    QVERIFY(QFileInfo(loaded.workFolder).fileName().startsWith(QLatin1String("LumoretAPKG-")));
    // The unpacked files lie in a folder below the work folder, so removing the work folder takes
    // the pictures with it.
    QVERIFY(loaded.bundleFolder.startsWith(loaded.workFolder + QLatin1Char('/')));

    // Keys count every note read (image-only and empty fronts too), so they have gaps.
    const auto &q = loaded.data.questions;
    // Notes are numbered in order of id: id 10 is "Anki 1", id 120 is "Anki 12". Number 2 (only an
    // image) and number 10 (empty) have no front text and are dropped. The table sorts its keys as
    // text, so "Anki 11" and "Anki 12" stand before "Anki 3".
    QCOMPARE(q.keys(), QStringList({"Anki 1", "Anki 11", "Anki 12", "Anki 3", "Anki 4", "Anki 5", "Anki 6",
                                    "Anki 7", "Anki 8", "Anki 9"}));

    const Question first = q.value(QStringLiteral("Anki 1"));
    QCOMPARE(first.type, QStringList{"typed"});
    QCOMPARE(first.prompts, QStringList{"What is this?"});
    QCOMPARE(first.answers.value(), QStringList{"A cat\non a mat"});
    QCOMPARE(first.bun.value(), QStringList{"0"}); // the stored file, not the name the card uses
    // Optional members the package says nothing about stay unset, rather than set to an empty
    // value.
    QVERIFY(!first.checkanswers && !first.media && !first.group);
    QCOMPARE(first.order, 0); // its place in the deck
    // Goes the whole way from the question's stored name to the bytes in the unpacked folder.
    QCOMPARE(readFile(QuizFileLoader::questionImagePath(loaded.bundleFolder, first).value()), QByteArray("JPEGDATA"));

    QCOMPARE(q.value(QStringLiteral("Anki 3")).prompts, QStringList{"One field only"});
    // A note without a second field gets one empty answer and not an empty list, so a question
    // from a package has an answer entry in either case.
    QCOMPARE(q.value(QStringLiteral("Anki 3")).answers.value(), QStringList{QString()});
    QVERIFY(!q.value(QStringLiteral("Anki 3")).bun);
    QCOMPARE(q.value(QStringLiteral("Anki 4")).prompts, QStringList{"{{c1::Paris}} is in France"});
    // This card's src is "0", which is a stored name already and no entry's value, so it is used
    // unchanged.
    QCOMPARE(q.value(QStringLiteral("Anki 5")).bun.value(), QStringList{"0"});
    QVERIFY(!q.value(QStringLiteral("Anki 6")).bun);                            // ../../evil.png
    // The package holds no dog.png. The name is kept all the same, and it is questionImagePath()
    // that gives nothing for a missing file.
    QCOMPARE(q.value(QStringLiteral("Anki 7")).bun.value(), QStringList{"dog.png"});
    QVERIFY(!q.value(QStringLiteral("Anki 8")).bun);                            // sub/../x.png
    QVERIFY(!q.value(QStringLiteral("Anki 9")).bun);                            // maps to ../escape.png
    // Losing the picture does not lose the card; its text is imported as usual.
    QCOMPARE(q.value(QStringLiteral("Anki 9")).prompts, QStringList{"Map value escapes"});
    QCOMPARE(q.value(QStringLiteral("Anki 12")).answers.value(), QStringList{QString()});

    // Past 10, 100 and 1000 notes every key is still there once, with its own note.
    auto many = QuizFileLoader::importAnki(fixture(QStringLiteral("many.apkg")));
    QVERIFY2(many.ok(), describe(many));
    m_loadedWorkFolders << many->workFolder;
    QStringList keys;
    for (int i = 1; i <= 1000; ++i) {
        // The fronts of notes 7, 14 and so on are empty, 142 of the 1,000, which leaves 858 keys.
        if (i % 7 != 0)
            keys.append(QStringLiteral("Anki %1").arg(i));
    }
    // Sorted as text to match the order in which the question table lists its keys.
    keys.sort();
    const QuestionTable &manyQuestions = many->data.questions;
    QCOMPARE(manyQuestions.keys(), keys);
    for (auto it = manyQuestions.begin(); it != manyQuestions.end(); ++it) {
        QCOMPARE(it->prompts, QStringList{QStringLiteral("front ") + it.key().mid(5)});
        // The notes end in one to three further separators. The empty fields these make must not
        // turn into more answers or shift the second field.
        QCOMPARE(it->answers.value(), QStringList{QStringLiteral("back")});
    }

    // collection.anki21 is preferred over collection.anki2.
    auto newer = QuizFileLoader::importAnki(fixture(QStringLiteral("newer.apkg")));
    QVERIFY(newer.ok());
    m_loadedWorkFolders << newer->workFolder;
    // The package holds both collections, with "old" in collection.anki2, so the prompt tells
    // which one was read.
    QCOMPARE(newer->data.questions.value(QStringLiteral("Anki 1")).prompts,
             QStringList{"new"});
}

void Tst_quizfileloader::ankiApkgExportDeck()
{
    // Written by the npm package anki-apkg-export (the script beside the file).
    auto result = QuizFileLoader::load(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                       + QStringLiteral("/tests/common/anki-apkg-export/deck.apkg"));
    QVERIFY2(result.ok(), describe(result));
    m_loadedWorkFolders << result->workFolder;
    QStringList cards;
    // The table is walked in key order, which is text order. That agrees with the deck's order as
    // long as the note numbers have one digit.
    for (const Question &q : std::as_const(result->data.questions))
        cards.append(q.prompts.join(u'|') + QStringLiteral(" -> ") + q.answers.value().join(u'|'));
    QCOMPARE(cards, QStringList({QStringLiteral("Primary colours of light:\nRed\nGreen\nBlue -> All three"),
                                 QStringLiteral("Caf\u00e9 price \u20ac3 \u2014 fair? -> Yes, fair"),
                                 QStringLiteral("Listen: -> A bird\nsinging"),
                                 QStringLiteral("Element\nSymbol\nIron\nFe -> Fe<26>"),
                                 QStringLiteral("Line one\nLine two\nLine three -> Back one\nBack two\nBack three"),
                                 QStringLiteral("Tab\tinside -> x\ty")}));
}

void Tst_quizfileloader::ankiDeckPlaysInItsOrder()
{
    // Twelve cards written by the npm package anki-apkg-export (make-twelve.js beside the file): their keys
    // sort as text ("Anki 10" before "Anki 2"), while the quiz plays them as the deck runs.
    auto result = QuizFileLoader::load(qEnvironmentVariable("LUMORET_SOURCE_DIR")
                                       + QStringLiteral("/tests/common/anki-apkg-export/twelve.apkg"));
    QVERIFY2(result.ok(), describe(result));
    m_loadedWorkFolders << result->workFolder;
    QStringList played;
    // playOrder() has to sort by each question's order member; walking the table itself would play
    // cards 10, 11 and 12 right after card 1.
    for (const QuestionEntry &entry : playOrder(result->data))
        played << entry.second->prompts.join(u'|') + QStringLiteral(" -> ") + entry.second->answers.value().join(u'|');
    QStringList deck;
    for (int n = 1; n <= 12; ++n)
        deck << QStringLiteral("Card %1 -> Back %1").arg(n);
    QCOMPARE(played, deck);
}

// Each row expects both the code and the exact words, since both reach callers. All of them go
// through load() and so through the unpacking as well, whose folder has to be gone afterwards.
void Tst_quizfileloader::ankiErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QuizError::Anki>("code");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no collection") << "nocollection.apkg" << QuizError::Anki::NoCollection << QStringLiteral("This APKG does not contain an Anki collection.");
    // A package with nothing but collection.anki21b counts as having no collection, although the
    // file is there.
    QTest::newRow("only anki21b") << "anki21b.apkg" << QuizError::Anki::NoCollection << QStringLiteral("This APKG does not contain an Anki collection.");
    QTest::newRow("no notes") << "nonotes.apkg" << QuizError::Anki::NoNotes << QStringLiteral("This Anki package contains no notes.");
    // The three fronts are an image, a break with blanks, and nothing at all. Notes were found, so
    // this is told apart from a package without notes.
    QTest::newRow("all fronts empty") << "emptyfronts.apkg" << QuizError::Anki::NoUsableCards << QStringLiteral("No usable Anki cards were found.");
    QTest::newRow("no notes table") << "notable.apkg" << QuizError::Anki::ReadFailed << QStringLiteral("Could not read Anki notes.");
    QTest::newRow("not a database") << "garbage.apkg" << QuizError::Anki::ReadFailed << QStringLiteral("Could not read Anki notes.");
    // Sorting the rows of a recursive view would wait for ever.
    QTest::newRow("notes is an endless view") << "endlessview.apkg" << QuizError::Anki::ReadFailed << QStringLiteral("Could not read Anki notes.");
    // Rows fail part-way through: an error, not the first half of the deck.
    QTest::newRow("damaged pages") << "damaged.apkg" << QuizError::Anki::ReadFailed << QStringLiteral("Could not read Anki notes.");
}

void Tst_quizfileloader::ankiErrors()
{
    QFETCH(QString, file);
    QFETCH(QuizError::Anki, code);
    const auto result = QuizFileLoader::load(fixture(file));
    const Failure error = errorOf(result);
    // The code is checked before the message, and a mismatch prints the error that did come.
    QVERIFY2(error.is(code), qPrintable(QuizError::description(error)));
    QFETCH(QString, reason);
    QCOMPARE(error.message, reason);
}

// Three ways for a small package to grow: very many fields in one note, one very long field, and a
// long string in the media map.
void Tst_quizfileloader::ankiTooLarge_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("three million fields") << "manyfields.apkg";
    QTest::newRow("a 30 MB field") << "hugefield.apkg";
    QTest::newRow("a 16 MB media map") << "hugemedia.apkg";
}

void Tst_quizfileloader::ankiTooLarge()
{
    // Each package is a few kilobytes; unpacked, it would take hundreds of megabytes.
    QFETCH(QString, file);
    // Makes sure the fixture is still the small package this test is about, so that the refusal is
    // for what it unpacks to.
    QVERIFY(QFileInfo(fixture(file)).size() < 100000);
    const Failure error = errorOf(QuizFileLoader::load(fixture(file)));
    QCOMPARE(error, QuizError::tooLarge());
    QCOMPARE(error.message, QStringLiteral("This file is too large to import."));
    if (file != QLatin1String("hugemedia.apkg")) // the whole-library quiz reads no media map
        QCOMPARE(errorOf(QuizFileLoader::questionsFromAnkiPackage(fixture(file))), QuizError::tooLarge());
}

// The whole-library quiz takes only the questions from a package. The result carries no work
// folder, so there is nothing to record here, and the call has to remove whatever it unpacked.
void Tst_quizfileloader::wholeLibraryAnki()
{
    auto deck = QuizFileLoader::questionsFromAnkiPackage(fixture(QStringLiteral("deck.apkg")));
    QVERIFY(deck.ok());
    const auto questions = *deck;
    // The same ten cards as in ankiImport(): 12 notes less the two without front text.
    QCOMPARE(questions.size(), 10);
    for (const Question &q : questions)
        QVERIFY(!q.bun);
    QCOMPARE(questions.value(QStringLiteral("Anki 1")).prompts, QStringList{"What is this?"});

    // Packages the quiz window refuses still give an empty table here.
    for (const char *name : {"nonotes.apkg", "emptyfronts.apkg"}) {
        auto empty = QuizFileLoader::questionsFromAnkiPackage(fixture(QLatin1String(name)));
        QVERIFY(empty.ok());
        QVERIFY(empty->isEmpty());
    }
    auto missing = QuizFileLoader::questionsFromAnkiPackage(fixture(QStringLiteral("anki21b.apkg")));
    // The missing collection has a code of its own on this path, Library instead of Anki. A
    // damaged one keeps the Anki code, as the next check shows.
    QCOMPARE(errorOf(missing).code, QuizError::Library::NoCollection);
    auto damaged = QuizFileLoader::questionsFromAnkiPackage(fixture(QStringLiteral("damaged.apkg")));
    QCOMPARE(errorOf(damaged).code, QuizError::Anki::ReadFailed);
    // cleanup() checks that no LumoretWLP- folder is left.
}

void Tst_quizfileloader::jsonByExtension()
{
    const QByteArray json = R"({"title":"T","questions":{"q":{"type":["typed"],"prompts":["P"],"bun":["x.png"]}}})";
    // The extension may be in any case, unknown or absent: whatever is not taken for an archive or
    // a bundle is read as quiz JSON.
    for (const char *name : {"a.lumoret", "b.LUMORETN", "c.lumoretstudent", "d.txt", "noextension"}) {
        const QString path = fixture(QLatin1String(name));
        QVERIFY(writeFile(path, json));
        auto result = QuizFileLoader::load(path);
        QVERIFY2(result.ok(), name);
        const LoadedQuizFile loaded = *result;
        QCOMPARE(loaded.data.questions.keys(), QStringList{"q"});
        // Nothing is unpacked and there is no bundle, so both folders are empty even though the
        // question names a picture.
        QVERIFY(loaded.bundleFolder.isEmpty() && loaded.workFolder.isEmpty());
        QCOMPARE(loaded.title, std::optional<QString>(QStringLiteral("T")));
    }
}

void Tst_quizfileloader::jsonErrors()
{
    const QString broken = fixture(QStringLiteral("broken.lumoret"));
    // The type is a bare string where a list belongs. The older form with a bare string, read in
    // documentsOnlyTheSlowerReadTakes(), also has an expression and a result.
    QVERIFY(writeFile(broken, R"({"questions":{"q":{"type":"typed","prompts":["P"]}}})"));
    auto result = QuizFileLoader::load(broken);
    QCOMPARE(errorOf(result).code, QuizError::Code::Decode);
    QVERIFY(errorOf(result).message.contains(QLatin1String("type")));

    auto missing = QuizFileLoader::load(fixture(QStringLiteral("missing.lumoret")));
    QCOMPARE(errorOf(missing).code, QuizError::Code::File);
    // The message names the file, so a user who opened several can tell which one failed.
    QVERIFY(errorOf(missing).message.contains(QLatin1String("missing.lumoret")));
}

// The rows differ in where the reader stands when the zeros begin: before the document, after a
// byte order mark, after a complete quiz, between members, in a short string, and in or after a
// string long enough to be set apart as a clip.
void Tst_quizfileloader::zeroFilledFailsAtFirstBadByte_data()
{
    QTest::addColumn<QByteArray>("text"); // what the file starts with; zeros follow
    QTest::newRow("all zeros") << QByteArray();
    QTest::newRow("mark and spaces") << QByteArray("\xEF\xBB\xBF \r\n");
    QTest::newRow("not JSON") << QByteArray("PNG\r\n");
    QTest::newRow("whole quiz") << QByteArray(R"({"questions":{"q":{"type":["typed"],"prompts":["P"]}}})");
    QTest::newRow("cut short") << QByteArray(R"({"questions":{"q":{"type":["typed"],)");
    QTest::newRow("in a string") << QByteArray(R"({"questions":{"q":{"type":["typ)");
    // Ten characters more than ClipText::MinLength, so the string is handled as a clip; the
    // escaped slash before it makes the clip start with an escape.
    QTest::newRow("in a clip") << QByteArray(R"({"questions":{"q":{"media":{"data":"\/)")
                                      + QByteArray(ClipText::MinLength + 10, 'A');
    QTest::newRow("after a clip") << QByteArray(R"({"questions":{"q":{"type":["typed"],"prompts":["P"],)"
                                                R"("media":{"type":"audio","data":")"
                                                + QByteArray(ClipText::MinLength + 10, 'A') + R"("}}},)");
}

void Tst_quizfileloader::zeroFilledFailsAtFirstBadByte()
{
    // A sparse file takes no disk; read whole it would take 300 MB and seconds before the parser's first
    // look. It fails at its first NUL, worded as the whole file's fault (the file's own offsets).
    QFETCH(QByteArray, text);
    const QString path = fixture(QStringLiteral("zeros.lumoretn"));
    QVERIFY(writeFile(path, text));
    QFile sparse(path);
    // Growing the file leaves the text at its start and makes everything after it read as zeros,
    // 300 MiB in all.
    QVERIFY(sparse.open(QIODevice::ReadWrite) && sparse.resize(300 << 20));
    sparse.close();
    // Worded as the file read up to a page of zeros: outside strings the first NUL is the fault.
    const auto expected = QuizDocument::decodeTitled(text + QByteArray(4096, '\0'));
    QVERIFY(!expected.ok());
    // Starts out as the wrong answer, so a load that did not run cannot pass for the expected
    // failure.
    Result<LoadedQuizFile> result = QuizError::tooLarge();
    // With little memory to spare, reading the whole file would end in "too large" instead.
    if (!TestSupport::withLittleMemory(64 << 20, [&] { result = QuizFileLoader::load(path); }))
        result = QuizFileLoader::load(path);
    QCOMPARE(errorOf(result), expected.failure());

    // So does the check of a file kept as it is (a quiz handed out in class).
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    Result<void> checked = QuizError::tooLarge();
    if (!TestSupport::withLittleMemory(64 << 20, [&] { checked = QuizFileLoader::checkQuizJson(kept); })) {
        // checkQuizJson() reads from where the file stands, and the first try may have moved that.
        QVERIFY(kept.seek(0));
        checked = QuizFileLoader::checkQuizJson(kept);
    }
    QVERIFY(!checked);
    QCOMPARE(checked.error(), expected.error());
}

// Each row is a text with a fault, mostly behind several clips, and some words its error must
// hold. Four clips stand in front, so an offset that misses what was cut out of even one of them
// is wrong.
void Tst_quizfileloader::refusedAsTheWholeFileWordsIt_data()
{
    // Clips of every kind the reader sets apart (long, a check's short ones, with escapes it writes back
    // shorter or longer) before the fault, so a fault's offset is the file's only if every one is counted.
    const QByteArray head = R"({"title":"T","questions":{"q":{"type":["typed"],"prompts":["P"],)";
    // Writes one whole "media" member. The question gets several members of the same name, which
    // is fine here because the fault lies in what follows them.
    const auto clip = [](const QByteArray &data) -> QByteArray {
        return R"("media":{"kind":"audio","ext":"m4a","data":")" + data + R"("})";
    };
    const QByteArray escapes = QByteArray(ClipText::CheckLength, 'A') + R"(\/\n\t\"B)";
    // Longer than MinLength and with an escape at each end, so the positions just inside both
    // quotes are covered too.
    const QByteArray slashes = QByteArray(R"(\/)") + QByteArray(ClipText::MinLength, 'D') + R"(\/)";
    QByteArray before = head;
    for (const QByteArray &data : {QByteArray(ClipText::MinLength + 10, 'A'), escapes, QByteArray(10, 'C'), slashes})
        before += clip(data) + ",";
    // 3,000 open arrays go past the JSON parser's nesting limit.
    const QByteArray deep(3000, '[');
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("words"); // in the error
    // The last four characters are two E, the closing quote and the brace, so the text stops
    // inside the clip's string.
    QTest::newRow("cut inside a clip") << QByteArray(before + clip(QByteArray(ClipText::MinLength + 10, 'E')).chopped(4))
                                       << QStringLiteral("at offset");
    QTest::newRow("cut after clips") << QByteArray(before + R"("order":)") << QStringLiteral("at offset");
    // The text so far ends in a comma, so the one that starts this row is the second in a row.
    QTest::newRow("stray comma after clips") << QByteArray(before + R"(,"order":1}}})") << QStringLiteral("at offset");
    // The JSON is well formed and only the type of "order" is wrong, so this fault is found while
    // the question is read and not by the parser.
    QTest::newRow("wrong type after clips") << QByteArray(before + R"("order":"1"}}})") << QStringLiteral("\"order\"");
    QTest::newRow("nested too deep") << QByteArray(R"({"questions":)" + deep)
                                     << QStringLiteral("too deeply nested document");
    QTest::newRow("nested too deep after clips") << QByteArray(before + R"("x":)" + deep)
                                                 << QStringLiteral("too deeply nested document");
}

void Tst_quizfileloader::refusedAsTheWholeFileWordsIt()
{
    // Read with clips set apart, not read again whole, and still worded as the whole text words it.
    QFETCH(QByteArray, text);
    QFETCH(QString, words);
    const auto expected = QuizDocument::decodeTitled(text);
    QVERIFY(!expected.ok());
    // Checks that the row fails for the reason it was written for. Otherwise both ways of reading
    // could agree on some other fault and the test would still pass.
    QVERIFY2(expected.error().contains(words), qPrintable(expected.error()));
    const QString path = fixture(QStringLiteral("refused.lumoretn"));
    QVERIFY(writeFile(path, text));
    QCOMPARE(errorOf(QuizFileLoader::load(path)), expected.failure());

    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    const Result<void> checked = QuizFileLoader::checkQuizJson(kept);
    QVERIFY(!checked);
    // The check of an open file has to report in the same words as the load, since both speak
    // about the same text.
    QCOMPARE(checked.error(), expected.error());
}

void Tst_quizfileloader::clipsOfEveryLengthRead()
{
    // Clips long and short, plain and with escapes: read back as the whole text reads, and taken by the check.
    QByteArray text = R"({"title":"T","questions":{)";
    // The kinds take turns: from MinLength up, from CheckLength up with an escaped slash at the
    // end, and plain ones of 2 to 299 characters. Adding i gives each clip of a kind a different
    // length.
    for (int i = 0; i < 300; ++i) {
        const QByteArray data = i % 3 == 0   ? QByteArray(ClipText::MinLength + i, 'A')
                                : i % 3 == 1 ? QByteArray(ClipText::CheckLength + i, 'B') + R"(\/
)"
                                             : QByteArray(i, 'C');
        text += (i ? "," : "") + QByteArray(R"("q)") + QByteArray::number(i)
            + R"(":{"type":["typed"],"prompts":["P"],"media":{"kind":"audio","ext":"m4a","data":")" + data + R"("}})";
    }
    text += "}}";
    const QString path = fixture(QStringLiteral("clips.lumoretn"));
    QVERIFY(writeFile(path, text));
    const auto expected = QuizDocument::decodeTitled(text);
    QVERIFY(expected.ok());
    const auto loaded = QuizFileLoader::load(path);
    QVERIFY(loaded.ok());
    // Compares the whole table, so a clip given back to the wrong question is found as well as one
    // that was cut or altered.
    QCOMPARE(loaded->data, expected->data);
    QCOMPARE(loaded->title, expected->title);

    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QVERIFY(QuizFileLoader::checkQuizJson(kept).ok());
}

// The reader steps over string text eight bytes at a time: a quote, backslash or NUL at any place in the
// step must still be seen where it is.
void Tst_quizfileloader::clipReadFindsEveryStringEnd()
{
    // The buffer lives only inside this call, so the tests below use nothing but what the read
    // returned.
    const auto read = [](const QByteArray &bytes) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        return ClipText::read(buffer);
    };
    // Places 0 to 16 move the stop through two full steps of eight bytes and on to the start of a
    // third.
    for (int at = 0; at < 17; ++at) {
        const QByteArray before(at, 'x');
        // The first three are escapes and the NUL stands alone, so none of them ends the string.
        // The last one closes the string and opens another. The NUL is built with its length,
        // because a plain C string would end before it.
        for (const QByteArray &stop : {QByteArray(R"(\")"), QByteArray(R"(\\)"), QByteArray(R"(\u0041)"),
                                       QByteArray("\0", 1), QByteArray(R"(",")")}) {
            // A NUL outside strings ends the document at once, so it ends right after the string only when
            // the string's end was found where it is.
            const QByteArray document =
                R"({"questions":{"q":{"prompts":[")" + before + stop + QByteArray(19, 'y') + "\"" + '\0';
            // If an escaped quote were taken for the end, the quote after the y's would open a new
            // string, the NULs would fall inside it, and the result would be longer than the
            // document. A missed end goes wrong in the same way.
            const auto split = read(document + QByteArray(5000, '\0'));
            QVERIFY(split);
            QCOMPARE(split->json, document);
        }
        // The 4096th NUL in a row ends the document there.
        const QByteArray prefix = R"({"questions":{"q":{"prompts":[")" + before;
        // The zeros begin inside the open string, where a single NUL does not end the document.
        // The text after them is a proper ending, and it must not be reached: 4,096 of the 5,000
        // zeros are kept.
        const auto split = read(prefix + QByteArray(5000, '\0') + R"("]}}})");
        QVERIFY(split);
        QCOMPARE(split->json, prefix + QByteArray(4096, '\0'));
    }
}

// The document comes back with the parser's room behind it, from a device of known size or not, and a file
// that is mostly one clip leaves no file-sized block behind its small document.
void Tst_quizfileloader::clipReadLeavesParseRoom()
{
    constexpr qsizetype room = QuizDocument::ParseRoom;
    // 3 MiB of blanks and no clip, so the document is about as big as the file. In the next one
    // nearly all of the file is a clip and the document left over is tiny.
    const QByteArray plain = R"({"questions":{)" + QByteArray(3 << 20, ' ') + "}}";
    const QByteArray clipped = R"({"questions":{"q":{"media":{"data":")" + QByteArray(4 << 20, 'A') + R"("}}}})";
    for (const QByteArray &bytes : {plain, clipped}) {
        for (const bool piped : {false, true}) {
            QBuffer file;
            file.setData(bytes);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Through a pipe the size is unknown until the end.
            const QString fifo = fixture(QStringLiteral("pipe"));
            // The same path is used in each round, and mkfifo fails if it is already there.
            QFile::remove(fifo);
            QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
            // Declared after the pipe's name, which the thread uses by reference. If a check
            // returns early, the destructor joins the thread before that name is gone.
            std::jthread writer;
            QFile pipe(fifo);
            if (piped) {
                // Opening a pipe waits for the other end, and it holds far less than these
                // documents, so writing has to happen in a second thread while this one reads.
                writer = std::jthread([&] {
                    QFile in(fifo);
                    if (in.open(QIODevice::WriteOnly))
                        in.write(bytes);
                });
                QVERIFY(pipe.open(QIODevice::ReadOnly));
            }
            QIODevice *device = piped ? static_cast<QIODevice *>(&pipe) : &file;
            const auto split = ClipText::read(*device, room);
            if (writer.joinable())
                writer.join();
            QVERIFY(split);
            // Confirms that the round really used the kind of device it is meant to cover.
            QVERIFY(device->isSequential() == piped);
            // The parser may use this room behind the text, so it must already be there without
            // moving the text to a new block.
            QVERIFY(split->json.capacity() - split->json.size() >= room);
            // At most twice what is needed, or up to 1 MiB in any case, so that small documents
            // are not failed for a generous first block.
            QVERIFY(split->json.capacity() <= 2 * (split->json.size() + room) || split->json.capacity() <= (1 << 20));
        }
    }
}

void Tst_quizfileloader::documentsOnlyTheSlowerReadTakes()
{
    // The file's text is given up once parsed; a document the direct read refuses after that (an order
    // written as 2.0, the classic maker's record) is read again, its clips set apart anew.
    const QByteArray clip(ClipText::MinLength + 3, 'A');
    // The order is written as 2.0 and a clip follows it, so the clip has to survive the second
    // reading of the file.
    const QByteArray withClip = R"({"title":"T","questions":{"q":{"type":["typed"],"prompts":["P"],"order":2.0,)"
                                R"("media":{"kind":"audio","ext":"m4a","data":")" + clip + R"("}}}})";
    const QString clipPath = fixture(QStringLiteral("clip.lumoret"));
    QVERIFY(writeFile(clipPath, withClip));
    const auto loaded = QuizFileLoader::load(clipPath);
    QVERIFY(loaded.ok());
    const Question q = loaded->data.questions.value(QStringLiteral("q"));
    // The fraction is zero, so the value is taken as the whole number 2.
    QCOMPARE(q.order, std::optional<qint64>(2));
    QVERIFY(q.media.has_value());
    // The second reading must give the clip back complete, not empty and not the mark that stood
    // in for it.
    QCOMPARE(q.media->data, clip);
    QCOMPARE(loaded->title, std::optional<QString>(QStringLiteral("T")));

    const QString classicPath = fixture(QStringLiteral("classic.lumoretn"));
    QVERIFY(writeFile(classicPath, R"({"title":"Old","questions":{"q":{"type":"math","prompts":["P"],)"
                                   R"("expression":"1+1","result":"2"}}})"));
    const auto classic = QuizFileLoader::load(classicPath);
    QVERIFY(classic.ok());
    QCOMPARE(classic->title, std::optional<QString>(QStringLiteral("Old")));
    // The older record keeps its answer under "result"; it arrives as the only entry in the list
    // of answers.
    QCOMPARE(classic->data.questions.value(QStringLiteral("q")).answers, QStringList{QStringLiteral("2")});
}

// Writes a bundle folder with the given info text, a quiz and a picture, and gives its path. The
// info may be broken on purpose. The quiz has no title, so a title seen after loading comes from
// the info.
QString Tst_quizfileloader::makeBundle(const QString &name, const QByteArray &info)
{
    const QString folder = fixture(name);
    writeFile(folder + QLatin1String("/info"), info);
    writeFile(folder + QLatin1String("/quiz.lumoret"),
              R"({"questions":{"q1":{"type":["typed"],"prompts":["Inside"],"bun":["pic.png"]}}})");
    writeFile(folder + QLatin1String("/pic.png"), "PNG");
    return folder;
}

void Tst_quizfileloader::memoryRunsShort()
{
    // A file that passes every size check and still finds memory short is refused, not a crash: the
    // address space is held to a little more than this process already uses while the file loads.
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("AddressSanitizer ends the process when memory runs short, so no bad_alloc reaches the loader");
#endif
    const QString path = m_dir.filePath(QStringLiteral("long.lumoret"));
    // The prompt is 32 MiB in the file and 64 MiB as a QString, two bytes a character. Together
    // that is the whole 96 MiB allowed below, before anything else is counted.
    writeFile(path, R"({"questions": {"q": {"type": ["typed"], "prompts": [")" + QByteArray(32 << 20, 'x')
                        + R"("]}}})");
    QFile statm(QStringLiteral("/proc/self/statm"));
    QVERIFY(statm.open(QIODevice::ReadOnly));
    // The first number in statm is the size of the address space in pages, which is what RLIMIT_AS
    // limits, so it is multiplied by the page size.
    const rlim_t used = rlim_t(statm.readAll().split(' ').value(0).toLongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
    rlimit original{};
    QCOMPARE(getrlimit(RLIMIT_AS, &original), 0);
    // Only the soft limit is lowered. With the hard one left alone, the process may raise its
    // limit again afterwards.
    const rlimit tight{used + (96 << 20), original.rlim_max};
    QCOMPARE(setrlimit(RLIMIT_AS, &tight), 0);
    const auto result = QuizFileLoader::load(path);
    // The limit is lifted before the result is looked at, because comparing and reporting need
    // memory too. No check stands between the two limits, since a failing one would return and
    // leave the rest of the run short.
    QCOMPARE(setrlimit(RLIMIT_AS, &original), 0);
    QCOMPARE(errorOf(result), QuizError::tooLarge());
}

void Tst_quizfileloader::bundleFolder()
{
    // The extension of a folder on disk may be in any case, unlike that of a folder inside an
    // archive, which zippedBundleErrors_data() expects to be refused in capitals.
    const QString folder = makeBundle(QStringLiteral("Unit 2.LumoretBundle"),
                                      R"({"title":"Unit 2","file":"quiz.lumoret"})");
    auto result = QuizFileLoader::load(folder);
    QVERIFY(result.ok());
    const LoadedQuizFile loaded = *result;
    QCOMPARE(loaded.bundleFolder, QFileInfo(folder).absoluteFilePath());
    // The folder is used where it lies. Were it reported as a work folder, a caller cleaning up
    // would delete the user's bundle.
    QVERIFY(loaded.workFolder.isEmpty());
    QCOMPARE(loaded.data.questions.value(QStringLiteral("q1")).prompts, QStringList{"Inside"});
    // The quiz file has no title of its own: the bundle's is the quiz's.
    QCOMPARE(loaded.title, std::optional<QString>(QStringLiteral("Unit 2")));
}

void Tst_quizfileloader::bundleInfoErrors_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QuizError::Code>("kind");
    QTest::addColumn<QString>("reason");

    // A valid quiz lies right next to the bundle: "../" must not reach it.
    QTest::newRow("parent") << QByteArray(R"({"title":"T","file":"../outside.lumoret"})") << QuizError::Code::UnsafePath << QStringLiteral("The quiz names a file outside its own folder: “../outside.lumoret”.");
    QTest::newRow("absolute") << QByteArray(R"({"title":"T","file":"/etc/passwd"})") << QuizError::Code::UnsafePath << QStringLiteral("The quiz names a file outside its own folder: “/etc/passwd”.");
    // A folder inside the bundle is refused as well: "file" has to be one plain name, not merely a
    // path that stays inside.
    QTest::newRow("subfolder") << QByteArray(R"({"title":"T","file":"sub/quiz.lumoret"})") << QuizError::Code::UnsafePath << QStringLiteral("The quiz names a file outside its own folder: “sub/quiz.lumoret”.");
    // An empty name would stand for the bundle folder itself, and it gets the same answer as a
    // path leading out.
    QTest::newRow("empty") << QByteArray(R"({"title":"T","file":""})") << QuizError::Code::UnsafePath << QStringLiteral("The quiz names a file outside its own folder: “”.");
    // The name is allowed here, so the load goes on and fails only when the file is opened; the
    // code is therefore File.
    QTest::newRow("missing file") << QByteArray(R"({"title":"T","file":"gone.lumoret"})") << QuizError::Code::File << QStringLiteral("Could not read “gone.lumoret”: No such file or directory.");
    QTest::newRow("no title") << QByteArray(R"({"file":"quiz.lumoret"})") << QuizError::Code::Decode << QStringLiteral("This bundle info file is damaged or in an unknown format (key \"title\" is missing).");
    QTest::newRow("no file") << QByteArray(R"({"title":"T"})") << QuizError::Code::Decode << QStringLiteral("This bundle info file is damaged or in an unknown format (key \"file\" is missing).");
    QTest::newRow("not json") << QByteArray("title=T") << QuizError::Code::Decode << QStringLiteral("This bundle info file is damaged or in an unknown format (not valid JSON (illegal value at offset 1)).");
}

void Tst_quizfileloader::bundleInfoErrors()
{
    QFETCH(QByteArray, info);
    QFETCH(QuizError::Code, kind);
    // A valid quiz next to the bundle: if "../" were followed, the load would succeed and the row
    // would fail.
    QVERIFY(writeFile(fixture(QStringLiteral("outside.lumoret")),
                      R"({"questions":{"x":{"type":["typed"],"prompts":["Outside"]}}})"));
    // The row's name is part of the folder's name, so no row sees the files of another.
    const QString folder = makeBundle(QStringLiteral("Bad%1.lumoretbundle").arg(QTest::currentDataTag()), info);
    auto result = QuizFileLoader::load(folder);
    QCOMPARE(errorOf(result).code, kind);
    QFETCH(QString, reason);
    QCOMPARE(errorOf(result).message, reason);
}

void Tst_quizfileloader::questionImagePaths()
{
    const QString folder = makeBundle(QStringLiteral("Pictures.lumoretbundle"), "{}");
    QVERIFY(writeFile(fixture(QStringLiteral("secret.png")), "SECRET"));
    // A file of this name exists, so getting no path for "none" shows that the word itself means
    // no picture.
    QVERIFY(writeFile(folder + QLatin1String("/none"), "a file called none"));

    auto path = [&](const QStringList &bun) {
        Question q;
        q.bun = bun;
        return QuizFileLoader::questionImagePath(folder, q);
    };
    // Only the first entry counts, and the path comes back absolute.
    QCOMPARE(path(QStringList{"pic.png", "ignored"}).value(), QFileInfo(folder + QLatin1String("/pic.png")).absoluteFilePath());
    QVERIFY(!path({"none"}));
    QVERIFY(!path(QStringList()));
    QVERIFY(!path({"missing.png"}));
    QVERIFY(!path({"../secret.png"}));
    // An absolute path is refused even when it leads to a picture inside the bundle, because only
    // plain names are taken.
    QVERIFY(!path({folder + QLatin1String("/pic.png")}));
    QVERIFY(!QuizFileLoader::questionImagePath(QString(), Question{}));
}

// The archive has a README in front of the bundle, so the bundle must be found by its folder's
// extension and not by being the first entry.
void Tst_quizfileloader::zippedBundle()
{
    auto result = QuizFileLoader::load(fixture(QStringLiteral("quiz.lumbun")));
    QVERIFY2(result.ok(), describe(result));
    const LoadedQuizFile loaded = *result;
    m_loadedWorkFolders << loaded.workFolder;

    QVERIFY(loaded.workFolder.startsWith(WorkFolder::root()));
    QVERIFY(loaded.bundleFolder.startsWith(loaded.workFolder + QLatin1Char('/')));
    QCOMPARE(QFileInfo(loaded.bundleFolder).fileName(), QStringLiteral("Quiz.lumoretbundle"));
    const Question q1 = loaded.data.questions.value(QStringLiteral("q1"));
    // The picture is read from the unpacked copy, so it can be used for only as long as the work
    // folder exists.
    QCOMPARE(readFile(QuizFileLoader::questionImagePath(loaded.bundleFolder, q1).value()), QByteArray("PNG"));
}

void Tst_quizfileloader::zippedBundleErrors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QuizError::Code>("kind");
    QTest::addColumn<QString>("reason");

    // The bundle lies one folder down, and only folders at the top of the archive are considered.
    QTest::newRow("nested deeper") << "nested.lumbun" << QuizError::Code::NoBundle << QStringLiteral("This archive contains no quiz bundle.");
    QTest::newRow("extension in capitals") << "capitals.lumbun" << QuizError::Code::NoBundle << QStringLiteral("This archive contains no quiz bundle.");
    // These two archives also hold a complete bundle. A single bad entry refuses the whole archive
    // rather than being skipped.
    QTest::newRow("zip slip") << "slip.lumbun" << QuizError::Code::Archive << QStringLiteral("The archive contains an unsafe path: ../../../../escaped.txt");
    QTest::newRow("absolute entry") << "absolute.lumbun" << QuizError::Code::Archive << QStringLiteral("The archive contains an unsafe path: /tmp/escaped-absolute.txt");
    QTest::newRow("not a zip") << "broken.lumbun" << QuizError::Code::Archive
                               << QStringLiteral("This archive is damaged or in an unknown format (not a zip archive).");
    QTest::newRow("missing") << "missing.lumbun" << QuizError::Code::File
                             << QStringLiteral("Could not read \u201cmissing.lumbun\u201d: No such file or directory.");
    QTest::newRow("quiz file too large for its archive") << "bigquiz.lumbun" << QuizError::Code::TooLarge << QStringLiteral("This file is too large to import.");
}

void Tst_quizfileloader::zippedBundleErrors()
{
    QFETCH(QString, file);
    QFETCH(QuizError::Code, kind);
    // Only the four bytes a zip entry starts with, followed by words, so the name and the first
    // bytes look right while there is no archive to read.
    QVERIFY(writeFile(fixture(QStringLiteral("broken.lumbun")), "PK\x03\x04 but nothing more"));
    const QString home = qEnvironmentVariable("HOME");

    auto result = QuizFileLoader::load(fixture(file));
    const Failure error = errorOf(result);
    QCOMPARE(error.code, kind);
    QFETCH(QString, reason);
    QCOMPARE(error.message, reason);
    if (kind == QuizError::Code::NoBundle)
        QCOMPARE(error.message, QStringLiteral("This archive contains no quiz bundle."));

    // Nothing escaped the work folder ("../../../../" from the unpack folder reaches HOME); cleanup()
    // checks the work folder itself is empty again.
    QVERIFY(!filesUnder(home).contains(QStringLiteral("escaped.txt")));
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/escaped-absolute.txt")));
}

// Keys, entry and file names come from the file: whatever they hold, a failure is one line of at most
// about 200 characters, with the outside text shortened and its line breaks shown escaped.
void Tst_quizfileloader::hostileNamesGiveOneShortLine()
{
    QStringList messages;
    // One length that needs little or no shortening and one far beyond any line.
    for (const int length : {100, 100000}) {
        // In the JSON this is a backslash and an n, so the key that comes out of the parser has a
        // real line break in it.
        const QByteArray key = "q\\nq" + QByteArray(length, 'k');
        const QString notObject = fixture(QStringLiteral("notobject-%1.lumoret").arg(length));
        QVERIFY(writeFile(notObject, "{\"questions\":{\"" + key + "\":5}}"));
        const QString badField = fixture(QStringLiteral("badfield-%1.lumoret").arg(length));
        QVERIFY(writeFile(badField,
                          "{\"questions\":{\"" + key + "\":{\"type\":[\"typed\"],\"prompts\":\"" + key + "\"}}}"));
        const QString unsafe = makeBundle(QStringLiteral("Unsafe%1.lumoretbundle").arg(length),
                                          "{\"title\":\"T\",\"file\":\"../" + key + "\"}");
        // Three messages per length, so 0 to 2 belong to the short key and 3 to 5 to the long one.
        // The missing file and the archive come after them as 6 and 7.
        for (const QString &file : {notObject, badField, unsafe})
            messages.append(errorOf(QuizFileLoader::load(file)).message);
    }
    // The line break is real here, as file names may hold one. The name has 213 characters, within
    // the usual limit of 255, so the load fails because the file is missing and not because of its
    // name.
    const QString missing = fixture(QStringLiteral("gone\n") + QString(200, u'g') + QStringLiteral(".lumoret"));
    messages.append(errorOf(QuizFileLoader::load(missing)).message);
    const Failure archive = errorOf(QuizFileLoader::load(fixture(QStringLiteral("hostile.lumbun"))));
    QCOMPARE(archive.code, QuizError::Code::Archive);
    messages.append(archive.message);

    for (const QString &message : std::as_const(messages)) {
        QVERIFY2(!message.isEmpty() && !message.contains(u'\n') && message.size() <= 200,
                 qPrintable(message.left(300)));
        // The break must be shown as a backslash and an n. Dropping it would keep the message on
        // one line too, but would hide what the name holds.
        QVERIFY2(message.contains(QStringLiteral("\\n")), qPrintable(message));
    }
    QVERIFY2(messages[0].startsWith(
                 QStringLiteral("This quiz file is damaged or in an unknown format (questions.q\\nqkkk")),
             qPrintable(messages[0]));
    QVERIFY2(messages[0].endsWith(QStringLiteral("k\u2026: expected an object).")), qPrintable(messages[0]));
    // The message for the 100,000-character key carries an ellipsis, so the reader can see that
    // the name was cut.
    QVERIFY(messages[3].contains(u'\u2026'));
    QVERIFY(messages.last().startsWith(QStringLiteral("The archive contains an unsafe path: ../evil\\nnamennn")));
}

// Supplies main() with a QCoreApplication, so the tests run without a display.
QTEST_GUILESS_MAIN(Tst_quizfileloader)
// An archive that is no file, or no archive, is refused in the words a quiz file of the same kind gets.
void Tst_quizfileloader::archivesThatAreNoFiles_data()
{
    // What is put in the file's place; the test below creates it and uses the word to tell the
    // cases apart.
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link loop") << "loop";
    QTest::newRow("10 GB") << "huge";
    QTest::newRow("zero-filled") << "zeros";
}

void Tst_quizfileloader::archivesThatAreNoFiles()
{
    QFETCH(QString, kind);
    const QString folder = fixture(QStringLiteral("nofiles-") + kind);
    QVERIFY(QDir().mkpath(folder));
    // Puts the same kind of thing under whichever name it is given, so the quiz file and the two
    // archives differ in nothing but the name.
    const auto make = [&](const QString &name) {
        const QString path = folder + u'/' + name;
        // Nothing writes to this pipe, so a loader that simply opened it for reading would wait
        // without end.
        if (kind == u"fifo")
            return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        if (kind == u"folder")
            return QDir().mkpath(path);
        // The link points to itself, so following it does not lead to a file.
        if (kind == u"loop")
            return QFile::link(path, path);
        // Sparse: no disk taken.
        QFile sparse(path);
        // 10 GiB, or 1 MiB for the row that is only about the zeros.
        return sparse.open(QIODevice::WriteOnly) && sparse.resize(kind == u"huge" ? 10LL << 30 : 1 << 20);
    };
    QVERIFY(make(QStringLiteral("quiz.lumoret")));
    // The answer for a plain quiz file is the model that both archives are compared with.
    const Failure quizFile = errorOf(QuizFileLoader::load(folder + QStringLiteral("/quiz.lumoret")));
    for (const QString &name : {QStringLiteral("deck.apkg"), QStringLiteral("quiz.lumbun")}) {
        QVERIFY(make(name));
        const Failure archive = errorOf(QuizFileLoader::load(folder + u'/' + name));
        // Zeros are the one case in which the file can be read and its contents are at fault, so
        // each reader speaks of its own format and the words differ.
        if (kind == u"zeros") {
            QCOMPARE(archive.message, QStringLiteral("This archive is damaged or in an unknown format (not a zip archive)."));
            QVERIFY2(quizFile.message.startsWith(QStringLiteral("This quiz file is damaged or in an unknown format")),
                qPrintable(quizFile.message));
        } else {
            // The same words with the other file name in them, and the same code. The message is
            // copied first because replace() changes the string it is called on, and the second
            // archive needs the original.
            QCOMPARE(archive, (Failure{QString(quizFile.message).replace(QStringLiteral("quiz.lumoret"), name), quizFile.code}));
        }
    }
}

#include "tst_quizfileloader.moc"
