/*
 * Drives the Preferences store through real files in a temporary folder and checks both what it
 * remembers and what lands on disk. A typical test sets values on one store, forces the write with
 * flush() or lets the event loop run the deferred save, then opens a second store on the same
 * path, so that the check sees the file and not the first store's memory. Other processes are
 * played by a second store, a QLockFile or a helper program. Tests that need the first store's
 * closing write put it in a block of its own, because the file may only be read back once that
 * store has ended.
 */
#include "Diagnostics.h"
#include "Preferences.h"
#include "TestSupport.h"
#include "WriteError.h"

#include "FullDisk.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <cmath>
#include <limits>
#include <memory>

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row and reads its columns with
// QFETCH. Helpers must stay out of the slots section, or they would be run as tests.
class Tst_preferences : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void valuesKeepTheirTypesThroughTheFile();
    void typedReadsOfAnotherTypeAreAbsent();
    void bytesOnlyFileReadsBack();
    void bytesAreWrittenAsQtBase64();
    void changesOfOneTurnAreWrittenOnce();
    void manyKeysKeepTheFileFormat();
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void setAsideNeverOverwritesAnEarlierOne();
    void failedWriteKeepsChangesPending();
    void valueChangedOncePerEffectiveChange();
    void concurrentWritersLoseNothing();
    void twoProcessesLoseNothingTheOtherWrote();
    void recordValuesJoinBothStoresChanges();
    void valueMadeFromAReadIsNotSetOverOneTakenInSince();
    void qmlBindingFollowsChangesAndSetValueMapsTypes();
    void sharedStoresLiveInTheirFolders();
    void linkInTheFilesPlaceIsNotWrittenThrough();
    void lockOfAKilledProcessIsTakenAtOnce_data();
    void lockOfAKilledProcessIsTakenAtOnce();
    void backgroundSaveLeavesTheThreadFree();
    void backgroundChangesSurviveTheEnd_data();
    void backgroundChangesSurviveTheEnd();

private:
    // Depends on m_dir, so the result differs from test to test and even between rows of one test.
    // Don't keep it across init().
    QString path() const { return m_dir->filePath(QStringLiteral("preferences.json")); }
    // Owns the folder. Replacing it in init() deletes the previous folder with its contents, and
    // the stores are locals that have ended by then.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void Tst_preferences::init()
{
    m_dir = std::make_unique<QTemporaryDir>(); // a fresh folder for every test
    QVERIFY(m_dir->isValid());
}

void Tst_preferences::valuesKeepTheirTypesThroughTheFile()
{
    // 9007199254740993 is the first positive integer a double can't hold: it would round to
    // 9007199254740992. A file that kept integers as JSON numbers could lose the last digit here.
    const qint64 big = (qint64(1) << 53) + 1;
    // The length is passed because the data holds zero bytes: four escapes plus "tail" make 8.
    // Without it the array would end at the first zero and be empty.
    const QByteArray bytes("\x00\x01\xff\x00tail", 8);
    {
        Preferences p(path());
        p.setInt(QStringLiteral("big"), big);
        p.setInt(QStringLiteral("min"), std::numeric_limits<qint64>::min());
        p.setDouble(QStringLiteral("sum"), 0.1 + 0.2);
        // JSON numbers have no infinity or NaN, so these two only survive if the store writes them
        // in some other form.
        p.setDouble(QStringLiteral("inf"), -std::numeric_limits<double>::infinity());
        p.setDouble(QStringLiteral("nan"), std::numeric_limits<double>::quiet_NaN());
        p.setBool(QStringLiteral("off"), false);
        // An empty text is still an entry. The reads below tell it apart from a missing key
        // through contains() and std::nullopt.
        p.setText(QStringLiteral("empty"), QString());
        p.setText(QStringLiteral("path/with.dots"), QStringLiteral("Zürich \"quoted\" 🙂"));
        p.setTextList(QStringLiteral("list"), {QString(), QStringLiteral("b")});
        p.setTextList(QStringLiteral("none"), {});
        p.setBytes(QStringLiteral("blob"), bytes);
        QVERIFY(p.flush());
    }
    // Another JSON reader sees the integer exactly; the file is private to the user.
    const auto py = TestSupport::runPython(QStringLiteral("import json,os,sys; p=sys.argv[1]; "
                                                          "print(json.load(open(p))['big']['i'], "
                                                          "oct(os.stat(p).st_mode & 0o777))"),
                                           {path()});
    // The "i" member is a string in the file, so Python prints its digits untouched. The second
    // word is the file's mode: read and write for the owner, nothing for others.
    QCOMPARE(py.out.trimmed(), QByteArray::number(big) + " 0o600");

    Preferences p(path());
    QVERIFY(p.loadError().isEmpty());
    QCOMPARE(p.intValue(QStringLiteral("big")), big);
    QCOMPARE(p.intValue(QStringLiteral("min")), std::numeric_limits<qint64>::min());
    QCOMPARE(p.doubleValue(QStringLiteral("sum")), 0.1 + 0.2);
    QCOMPARE(p.doubleValue(QStringLiteral("inf")), -std::numeric_limits<double>::infinity());
    // NaN is unequal to itself, so it is tested with isnan. A missing value becomes 0 through
    // value_or and fails the check instead of slipping by.
    QVERIFY(std::isnan(p.doubleValue(QStringLiteral("nan")).value_or(0)));
    QCOMPARE(p.boolValue(QStringLiteral("off")), false);
    QCOMPARE(p.textValue(QStringLiteral("empty")), QString());
    QVERIFY(p.contains(QStringLiteral("empty")));
    QVERIFY(!p.contains(QStringLiteral("missing")));
    QCOMPARE(p.textValue(QStringLiteral("missing")), std::nullopt);
    QCOMPARE(p.textValue(QStringLiteral("path/with.dots")), QStringLiteral("Zürich \"quoted\" 🙂"));
    QCOMPARE(p.textListValue(QStringLiteral("list")), (QStringList{QString(), QStringLiteral("b")}));
    QCOMPARE(p.textListValue(QStringLiteral("none")), QStringList());
    QCOMPARE(p.bytesValue(QStringLiteral("blob")), bytes);
    // One key for each setter call above; the key with a slash and dots counts as one flat name
    // and makes no nested levels.
    QCOMPARE(p.keys().size(), 11);
}

// Byte values are written outside the rest of the document; alone, and under keys that need escaping,
// they must still make a file both this reader and another JSON reader take.
void Tst_preferences::bytesOnlyFileReadsBack()
{
    // A quote, a slash, a tab and a non-ASCII letter: the quote and the tab must be escaped in
    // JSON for the file to parse at all.
    const QString quoted = QStringLiteral("a \"quoted\"/key\t\u00e9");
    // Three bytes of 0xfb encode as "+/v7", so the text is full of the two Base64 characters that
    // aren't letters or digits. 2000 bytes leave a remainder of 2 after whole groups of three, so
    // it also ends in one "=".
    const QByteArray blob(2000, '\xfb');
    {
        Preferences p(path());
        p.setBytes(quoted, blob);
        // No bytes at all must still leave an entry, which both readers below count as the second
        // key.
        p.setBytes(QStringLiteral("empty"), QByteArray());
        QVERIFY(p.flush());
    }
    const auto py = TestSupport::runPython(QStringLiteral("import json,sys; print(len(json.load(open(sys.argv[1]))))"),
                                           {path()});
    QCOMPARE(py.out.trimmed(), QByteArray("2"));

    Preferences p(path());
    QVERIFY(p.loadError().isEmpty());
    QCOMPARE(p.bytesValue(quoted), blob);
    QCOMPARE(p.bytesValue(QStringLiteral("empty")), QByteArray());
    QCOMPARE(p.keys().size(), 2);
}

// The file's Base64 is written by hand: every length (each padding case) and every byte value must come
// out as QByteArray::toBase64() writes it, and read back.
void Tst_preferences::bytesAreWrittenAsQtBase64()
{
    QList<QByteArray> values;
    // Sizes 0 to 260 go through the remainders 0, 1 and 2 after division by three many times over,
    // which are the cases with no, two and one padding character.
    for (int size = 0; size <= 260; ++size) {
        QByteArray value(size, Qt::Uninitialized);
        // The pattern makes neighbouring bytes and neighbouring sizes differ: size 2 gives 22 and
        // 59, size 3 starts at 33. As 37 is odd, 256 bytes in a row take every value once.
        for (int i = 0; i < size; ++i)
            value[i] = char((i * 37 + size * 11) & 0xff);
        values.append(value);
    }
    // Every byte value once, from 255 down to 0.
    QByteArray all(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        all[i] = char(255 - i);
    values.append(all);
    {
        Preferences p(path());
        for (qsizetype i = 0; i < values.size(); ++i)
            p.setBytes(QStringLiteral("b%1").arg(i), values.at(i));
        p.setText(QStringLiteral("text"), QStringLiteral("t"));
        QVERIFY(p.flush());
    }
    QFile file(path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Parsed with Qt's reader and not with Preferences, so a mistake made alike in the store's
    // writing and reading would still show.
    const QJsonObject written = QJsonDocument::fromJson(file.readAll()).object();
    // 261 sizes, the array of all bytes and the text entry make 263. A key written twice would be
    // merged by the parser, a lost one would be missing.
    QCOMPARE(written.size(), values.size() + 1);
    Preferences p(path());
    QVERIFY(p.loadError().isEmpty());
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QString key = QStringLiteral("b%1").arg(i);
        QCOMPARE(written.value(key).toObject().value(QStringLiteral("x")).toString().toLatin1(), values.at(i).toBase64());
        QCOMPARE(p.bytesValue(key), values.at(i));
    }
    QCOMPARE(p.textValue(QStringLiteral("text")), QStringLiteral("t"));
}

// A typed read never converts: asking for another type than the one stored gives no value, even
// where the number 2 could pass for either.
void Tst_preferences::typedReadsOfAnotherTypeAreAbsent()
{
    Preferences p(path());
    p.setInt(QStringLiteral("i"), 2);
    p.setDouble(QStringLiteral("d"), 2.0);
    p.setText(QStringLiteral("s"), QStringLiteral("2"));
    p.setBool(QStringLiteral("b"), true);
    p.setBytes(QStringLiteral("x"), "2");

    const QStringList all{QStringLiteral("i"), QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("b"),
                          QStringLiteral("x")};
    // Each key is answered by exactly one of the five readers, the one whose letter it carries,
    // and by the text list reader not at all.
    for (const QString &key : all) {
        QVERIFY(p.contains(key));
        QCOMPARE(p.intValue(key).has_value(), key == QLatin1String("i"));
        QCOMPARE(p.doubleValue(key).has_value(), key == QLatin1String("d"));
        QCOMPARE(p.textValue(key).has_value(), key == QLatin1String("s"));
        QCOMPARE(p.boolValue(key).has_value(), key == QLatin1String("b"));
        QCOMPARE(p.bytesValue(key).has_value(), key == QLatin1String("x"));
        QVERIFY(!p.textListValue(key));
    }
    QCOMPARE(p.typeOf(QStringLiteral("d")), Preferences::Type::Double);

    // Overwriting with another type replaces the old one entirely.
    p.setText(QStringLiteral("i"), QStringLiteral("now text"));
    // Only the newest type may answer; an integer left behind would still be found here.
    QCOMPARE(p.intValue(QStringLiteral("i")), std::nullopt);
    p.remove(QStringLiteral("i"));
    QVERIFY(!p.contains(QStringLiteral("i")));
    QCOMPARE(p.typeOf(QStringLiteral("i")), Preferences::Type::None);
}

// Setters change memory at once and put off the write until the event loop runs, so several
// changes in one turn cost one save. No flush() is called here, as it would write right away and
// hide that.
void Tst_preferences::changesOfOneTurnAreWrittenOnce()
{
    Preferences p(path());
    p.setInt(QStringLiteral("a"), 1);
    p.setText(QStringLiteral("b"), QStringLiteral("two"));
    p.setBool(QStringLiteral("c"), true);
    // Three changes made and still no file: control hasn't gone back to the event loop yet.
    QVERIFY(!QFile::exists(path()));

    QCoreApplication::processEvents();
    QVERIFY(QFile::exists(path()));
    // A new store reads from the disk, so this proves that all three changes went out in that one
    // pass.
    QCOMPARE(Preferences(path()).keys(), (QStringList{"a", "b", "c"}));

    // Nothing else was scheduled: a removed file stays removed.
    QVERIFY(QFile::remove(path()));
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(path()));

    // Setting an unchanged value schedules nothing either.
    p.setInt(QStringLiteral("a"), 1);
    // The file was removed above, so any save at all would make it appear again. That makes its
    // absence a test for "nothing was scheduled".
    QCoreApplication::processEvents();
    QVERIFY(!QFile::exists(path()));
}

// Large stores are written in key order for speed; the bytes must stay those of the Qt writer, whatever
// order the keys were set in (non-ASCII keys, surrogate pairs and private-use characters included).
void Tst_preferences::manyKeysKeepTheFileFormat()
{
    // Sort order is the trap here. By UTF-16 units the emoji starts with 0xD83D and comes before
    // U+E000 and U+FFFD, but by code point or UTF-8 bytes it comes after both. The last keys need
    // escaping: a quote, a backslash, a newline and a control character.
    const QStringList extra{QString::fromUtf8("\xC3\xA9t\xC3\xA9"), QString::fromUtf8("\xF0\x9F\x98\x80 smile"),
                            QString::fromUtf8("\xEF\xBF\xBD"), QString::fromUtf8("\xEE\x80\x80"), QStringLiteral("Z"),
                            QStringLiteral("a\"quote\\"), QStringLiteral("tab\tline\n\x01/\x7f")};
    // From a handful of keys to a large store, since the way of writing may depend on the size
    // while the bytes may not.
    for (const int count : {10, 1000, 20000}) {
        const QString file = m_dir->filePath(QStringLiteral("many-%1.json").arg(count));
        QJsonObject expected;
        {
            Preferences p(file);
            for (int i = count - 1; i >= 0; --i) {
                // 7919 is prime and divides none of the counts, so each key from 0 to count - 1
                // comes up exactly once, out of order. With 10 keys the loop starts at i = 9,
                // where 71271 % 10 gives key1, then key2, and ends at key0. Sorted as text, key10
                // also comes before key2.
                const QString key = QStringLiteral("key%1").arg(i * 7919 % count);
                p.setInt(key, i);
                // The expected document is built alongside with Qt's types, one object per key
                // whose single member names the type. Integers are text in it.
                expected.insert(key, QJsonObject{{QStringLiteral("i"), QString::number(i)}});
            }
            for (const QString &key : extra) {
                // The awkward string is used as the key and as the list's only item, so escaping
                // is tested in both places.
                p.setTextList(key, {key});
                expected.insert(key, QJsonObject{{QStringLiteral("l"), QJsonArray{key}}});
            }
            // Every other type as Qt's writer writes it.
            const QString text = QStringLiteral("Z\u00FCrich \"q\" \t/\\");
            p.setText(QStringLiteral("text"), text);
            expected.insert(QStringLiteral("text"), QJsonObject{{QStringLiteral("s"), text}});
            p.setBool(QStringLiteral("flag"), true);
            expected.insert(QStringLiteral("flag"), QJsonObject{{QStringLiteral("b"), true}});
            p.setDouble(QStringLiteral("sum"), 0.1 + 0.2);
            expected.insert(QStringLiteral("sum"), QJsonObject{{QStringLiteral("d"), 0.1 + 0.2}});
            p.setDouble(QStringLiteral("inf"), std::numeric_limits<double>::infinity());
            // Infinity keeps the tag of a double but is written as text.
            expected.insert(QStringLiteral("inf"), QJsonObject{{QStringLiteral("d"), QStringLiteral("inf")}});
            QVERIFY(p.flush());
        }
        // Compared byte for byte, so key order, escapes, number format and spacing all have to
        // agree with Qt's compact output.
        QCOMPARE(TestSupport::readFile(file), QJsonDocument(expected).toJson(QJsonDocument::Compact));
        // The file must also read back whole: count plus the seven special keys and four typed
        // ones, so 21 for the smallest store.
        QCOMPARE(Preferences(file).keys().size(), expected.size());
    }
}

void Tst_preferences::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    // The text expected in the brackets of the load error, compared word for word with what the
    // store reports.
    QTest::addColumn<QString>("reason");
    const QByteArray good = R"({"a": {"i": "1"}, "b": {"s": "text"}})";
    QTest::newRow("not JSON") << QByteArray("hello, world") << QStringLiteral("not valid JSON (illegal value at offset 1)");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("not valid JSON (illegal value at offset 0)");
    // The full text has 37 bytes. Without the last 7 it ends right after the quote that opens
    // "text", as a file would whose write stopped halfway.
    QTest::newRow("torn") << good.left(good.size() - 7) << QStringLiteral("not valid JSON (unterminated string at offset 31)");
    QTest::newRow("top-level array") << QByteArray("[1, 2]") << QStringLiteral("the top level is not an object");
    // From here to the last row the file is valid JSON or close to the right shape, and it's the
    // entry that breaks the rule of one object with one member whose name is a known type.
    QTest::newRow("bare value") << QByteArray(R"({"a": 5})") << QStringLiteral("entry \"a\": expected an object with one typed member");
    QTest::newRow("unknown tag") << QByteArray(R"({"a": {"q": 5}})") << QStringLiteral("entry \"a\": unknown value shape");
    QTest::newRow("two members") << QByteArray(R"({"a": {"i": "1", "s": "x"}})") << QStringLiteral("entry \"a\": expected an object with one typed member");
    // The "i" member must hold text. A bare JSON number is refused, not converted.
    QTest::newRow("integer as number") << QByteArray(R"({"a": {"i": 1}})") << QStringLiteral("entry \"a\": unknown value shape");
    // This is 2 to the power of 63, one more than the largest qint64.
    QTest::newRow("integer out of range") << QByteArray(R"({"a": {"i": "9223372036854775808"}})") << QStringLiteral("entry \"a\": not a 64-bit integer");
    QTest::newRow("list of numbers") << QByteArray(R"({"a": {"l": ["x", 1]}})") << QStringLiteral("entry \"a\": a text list holds something other than text");
    QTest::newRow("bad Base64") << QByteArray(R"({"a": {"x": "@@@"}})") << QStringLiteral("entry \"a\": bad Base64");
    // One bad entry condemns the whole file: the test expects no keys at all, so the good "a"
    // isn't kept by itself.
    QTest::newRow("good entry, then a bad one") << QByteArray(R"({"a": {"b": true}, "z": {"b": 1}})") << QStringLiteral("entry \"z\": unknown value shape");
    // The reason names the key, which may hold anything.
    QTest::newRow("hostile key") << QByteArray("{\"line\\nbreak") + QByteArray(100000, 'k') + QByteArray("\": 5}") << QStringLiteral("entry \"line\\nbreakkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk…\": expected an object with one typed member");
}

void Tst_preferences::unreadableFileIsSetAside()
{
    QFETCH(QByteArray, content);
    QVERIFY(TestSupport::writeFile(path(), content));

    // Must exist before the store, because the store reads the file and logs its complaint while
    // it is being opened.
    Diagnostics::Capture capture;
    Preferences p(path());
    QFETCH(QString, reason);
    QVERIFY2(p.loadError().startsWith(QStringLiteral("Your settings couldn\u2019t be read (%1), ").arg(reason)),
             qPrintable(p.loadError().left(300)));
    // Holds for the row with the huge key too: the message stays on one line and within 400
    // characters whatever the file contains.
    QVERIFY2(!p.loadError().contains(u'\n') && p.loadError().size() <= 400, qPrintable(p.loadError().left(500)));
    QVERIFY(p.keys().isEmpty());
    QVERIFY(capture.contains(QStringLiteral("Preferences: ")));

    const QString aside = p.setAsidePath();
    // \Q and \E make the path match literally, dots included. After it come ".bad-", eight digits,
    // six digits and, if needed, a counter.
    QVERIFY2(QRegularExpression(QStringLiteral("^\\Q%1\\E\\.bad-\\d{8}-\\d{6}(-\\d+)?$").arg(path()))
                 .match(aside)
                 .hasMatch(),
             qPrintable(aside));
    // The old content is kept unchanged under the new name, and the settings path is free for a
    // new file.
    QCOMPARE(TestSupport::readFile(aside), content);
    QVERIFY(!QFile::exists(path()));

    // The store works normally afterwards and never touches the set-aside copy.
    p.setBool(QStringLiteral("fresh"), true);
    QVERIFY(p.flush());
    QCOMPARE(Preferences(path()).boolValue(QStringLiteral("fresh")), true);
    QCOMPARE(TestSupport::readFile(aside), content);
}

void Tst_preferences::setAsideNeverOverwritesAnEarlierOne()
{
    // Occupy the names of this second and the next two, so the run can't slip past them.
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int s = 0; s < 3; ++s) {
        // Same name pattern as the store's own. If the test starts in second 10, the names for 10,
        // 11 and 12 are taken before the store looks for one.
        taken << path() + QStringLiteral(".bad-") + now.addSecs(s).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QVERIFY(TestSupport::writeFile(taken.last(), "earlier " + QByteArray::number(s)));
    }
    QVERIFY(TestSupport::writeFile(path(), "garbage"));

    Preferences p(path());
    QVERIFY(!p.setAsidePath().isEmpty());
    // With the plain name in use the store has to find another one, and the old content must be
    // under it.
    QVERIFY(!taken.contains(p.setAsidePath()));
    QCOMPARE(TestSupport::readFile(p.setAsidePath()), QByteArray("garbage"));
    for (int s = 0; s < 3; ++s)
        QCOMPARE(TestSupport::readFile(taken[s]), "earlier " + QByteArray::number(s));
}

void Tst_preferences::failedWriteKeepsChangesPending()
{
    // A regular file where the folder should be: no write can succeed, even as root.
    const QString blocker = m_dir->filePath(QStringLiteral("folder"));
    QVERIFY(TestSupport::writeFile(blocker, "not a folder"));
    // The path leads through a regular file, so neither the folder nor the file in it can be
    // created.
    const QString file = blocker + QStringLiteral("/preferences.json");

    Diagnostics::Capture capture;
    Preferences p(file);
    p.setInt(QStringLiteral("kept"), 42);
    QVERIFY(!p.flush());
    QCoreApplication::processEvents(); // the scheduled save fails the same way
    p.setInt(QStringLiteral("kept2"), 43);
    QVERIFY(!p.flush());
    // Several attempts have failed by now but only one line is logged, so a lasting fault doesn't
    // flood the log.
    QCOMPARE(capture.lines().filter(QStringLiteral("Preferences: could not write")).size(), 1);
    // A failed write takes nothing back in memory; the value is still there to be read and to be
    // written later.
    QCOMPARE(p.intValue(QStringLiteral("kept")), 42);

    QVERIFY(QFile::remove(blocker));
    // Nothing here creates the folder, so the store must make it itself. This flush also writes
    // both changes, though each had already failed to save.
    QVERIFY(p.flush());
    Preferences reread(file);
    QCOMPARE(reread.intValue(QStringLiteral("kept")), 42);
    QCOMPARE(reread.intValue(QStringLiteral("kept2")), 43);
}

void Tst_preferences::valueChangedOncePerEffectiveChange()
{
    Preferences p(path());
    // Both spies start before the first change, so their counts can be compared with the rise in
    // revision.
    QSignalSpy changed(&p, &Preferences::valueChanged);
    QSignalSpy revisions(&p, &Preferences::revisionChanged);
    const int start = p.revision();

    p.setInt(QStringLiteral("k"), 1);
    p.setInt(QStringLiteral("k"), 1);      // same value
    p.setDouble(QStringLiteral("k"), 1.0); // same number, other type: a change
    p.setDouble(QStringLiteral("k"), 1.0);
    p.setTextList(QStringLiteral("l"), {QStringLiteral("a")});
    p.setTextList(QStringLiteral("l"), {QStringLiteral("a")});
    // NaN doesn't equal itself, so a plain comparison would report a change each time. The second
    // call must count as the same value.
    p.setDouble(QStringLiteral("n"), std::nan(""));
    p.setDouble(QStringLiteral("n"), std::nan(""));
    p.remove(QStringLiteral("k"));
    p.remove(QStringLiteral("k")); // already gone
    // An invalid QVariant asks for removal, and as the key never existed nothing changes.
    p.setValue(QStringLiteral("absent"), QVariant());

    // The five are: k as integer, k as double, l, n, and the removal of k. So entry 2 is l and
    // entry 4 is k again.
    QCOMPARE(changed.size(), 5);
    QCOMPARE(changed[0][0].toString(), QStringLiteral("k"));
    QCOMPARE(changed[2][0].toString(), QStringLiteral("l"));
    QCOMPARE(changed[4][0].toString(), QStringLiteral("k"));
    QCOMPARE(revisions.size(), 5);
    // The revision rises by exactly one per effective change, which is what lets a binding use it
    // as its trigger.
    QCOMPARE(p.revision(), start + 5);
}

void Tst_preferences::concurrentWritersLoseNothing()
{
    constexpr int writers = 4;
    constexpr int perWriter = 150;
    QThread *const mainThread = QThread::currentThread();
    bool signalledOffMainThread = false;
    // A plain int is enough: the connection's context object lives on the main thread, so the
    // lambda runs there wherever the change was made.
    int emitted = 0;
    {
        Preferences p(path());
        connect(&p, &Preferences::valueChanged, this, [&](const QString &) {
            ++emitted;
            signalledOffMainThread |= QThread::currentThread() != mainThread;
        });
        // Declared after the store and so destroyed before it; the threads hold a reference to p
        // and must be gone first.
        std::vector<std::unique_ptr<QThread>> threads;
        QAtomicInt failedFlushes;
        for (int w = 0; w < writers; ++w) {
            threads.emplace_back(QThread::create([&p, &failedFlushes, w] {
                for (int i = 0; i < perWriter; ++i) {
                    const QString key = QStringLiteral("w%1-%2").arg(w).arg(i);
                    // Since i stays below 1000, no two writers share a value: writer 3 ends with
                    // 3149.
                    p.setInt(key, qint64(w) * 1000 + i);
                    // All four threads fight over this one key. Which one wins is left open; it
                    // only adds one key to the total.
                    p.setText(QStringLiteral("shared"), key);
                    (void)p.intValue(key);
                    // Each writer flushes at 0, 50 and 100, so saves start on worker threads while
                    // others are changing values.
                    if (i % 50 == 0 && !p.flush())
                        failedFlushes.fetchAndAddRelaxed(1);
                }
            }));
            threads.back()->start();
        }
        // Keep the event loop turning so saves run on this thread while the writers work.
        for (auto &t : threads)
            while (!t->wait(1))
                QCoreApplication::processEvents();
        // One more turn after the last thread has ended, to deliver signals still queued and run a
        // save still waiting.
        QCoreApplication::processEvents();
        QCOMPARE(failedFlushes.loadRelaxed(), 0);
        QVERIFY(!signalledOffMainThread);
        // At least 600, one for each key a writer owns; changes of the shared key come on top.
        QVERIFY(emitted >= writers * perWriter);
    }
    Preferences reread(path());
    // 4 times 150 keys plus the shared one make 601. No closing flush was made, so the saves of
    // the turns and the end of the store must have written everything.
    QCOMPARE(reread.keys().size(), writers * perWriter + 1);
    for (int w = 0; w < writers; ++w)
        for (int i = 0; i < perWriter; ++i)
            QCOMPARE(reread.intValue(QStringLiteral("w%1-%2").arg(w).arg(i)), qint64(w) * 1000 + i);
}

void Tst_preferences::twoProcessesLoseNothingTheOtherWrote()
{
    constexpr int perWriter = 200;
    Preferences running(path());
    running.setText(QStringLiteral("mine"), QStringLiteral("before"));
    QVERIFY(running.flush());
    // Attached after the first flush, so setting "mine" to "before" isn't counted.
    QSignalSpy changed(&running, &Preferences::valueChanged);

    // Two other processes save key after key while this one saves its own.
    std::vector<std::unique_ptr<QProcess>> writers;
    for (const QString &prefix : {QStringLiteral("a"), QStringLiteral("b")}) {
        writers.push_back(std::make_unique<QProcess>());
        // The helper's path comes from a macro set by the build. It gets the file, a key prefix
        // and a count, and saves keys such as a-0 to a-199, each with its number as value.
        writers.back()->start(QStringLiteral(PREFERENCES_WRITER), {path(), prefix, QString::number(perWriter)});
        QVERIFY(writers.back()->waitForStarted(10000));
    }
    // A flush for each key makes as many saves as possible meet those of the other two processes.
    // A save that wrote only its own memory would wipe out their keys.
    for (int i = 0; i < 50; ++i) {
        running.setInt(QStringLiteral("here-%1").arg(i), i);
        QVERIFY(running.flush());
    }
    for (auto &writer : writers) {
        QVERIFY(writer->waitForFinished(120000));
        QCOMPARE(writer->exitCode(), 0);
    }
    // The writers are done, but their last keys may not be known here yet. A store takes in
    // foreign changes when it saves, so one more change and flush brings it up to date.
    running.setText(QStringLiteral("mine"), QStringLiteral("after"));
    QVERIFY(running.flush());

    // The running store took in the others' keys, announced them, and the file holds everything.
    QCOMPARE(running.intValue(QStringLiteral("a-%1").arg(perWriter - 1)), perWriter - 1);
    QVERIFY(changed.size() >= 2 * perWriter);
    Preferences reread(path());
    // 200 keys from each helper, 50 from here and "mine": 451.
    QCOMPARE(reread.keys().size(), 2 * perWriter + 50 + 1);
    QCOMPARE(reread.textValue(QStringLiteral("mine")), QStringLiteral("after"));
    for (int i = 0; i < perWriter; ++i) {
        QCOMPARE(reread.intValue(QStringLiteral("a-%1").arg(i)), i);
        QCOMPARE(reread.intValue(QStringLiteral("b-%1").arg(i)), i);
    }
    // A key the other process removed is gone here too, unless this one changed it since.
    Preferences other(path());
    other.remove(QStringLiteral("a-0"));
    QVERIFY(other.flush());
    // An unrelated change, made only to have something to save. That save must notice that a-0 has
    // gone from the file and drop it from memory, not write it back.
    running.setInt(QStringLiteral("here-0"), 100);
    QVERIFY(running.flush());
    QVERIFY(!running.contains(QStringLiteral("a-0")));
    QVERIFY(!Preferences(path()).contains(QStringLiteral("a-0")));
}

// Two stores on one file stand for two processes: a key holding records is joined, not overwritten.
void Tst_preferences::recordValuesJoinBothStoresChanges()
{
    // Notes the arguments of each join. Declared before the stores, so it outlives the function
    // that refers to it.
    QList<QByteArrayList> calls;
    // Records are letters; the join is theirs plus the letters added here since base.
    const Preferences::Merge letters = [&calls](const std::optional<QByteArray> &base, const QByteArray &theirs,
                                                const QByteArray &mine) -> std::optional<QByteArray> {
        calls.append({base.value_or("<none>"), theirs, mine});
        QByteArray joined = theirs;
        for (char c : mine)
            if (!base.value_or(QByteArray()).contains(c) && !joined.contains(c))
                joined += c;
        return joined;
    };
    Preferences first(path());
    first.setBytes(QStringLiteral("records"), "a");
    QVERIFY(first.flush());
    // Opened while the file holds "a", which becomes the base for its later join.
    Preferences second(path());
    // Only the second store gets the function, since it's the one that saves last and finds the
    // file changed.
    second.setMerge(QStringLiteral("records"), letters);
    first.setBytes(QStringLiteral("records"), "ab");
    first.setText(QStringLiteral("plain"), QStringLiteral("first"));
    QVERIFY(first.flush());
    QSignalSpy changed(&second, &Preferences::valueChanged);
    second.setBytes(QStringLiteral("records"), "ac");
    second.setText(QStringLiteral("plain"), QStringLiteral("second"));
    QVERIFY(second.flush());

    // One join for the whole save, with the value last seen in the file, the one there now and the
    // one set here.
    QCOMPARE(calls, (QList<QByteArrayList>{{"a", "ab", "ac"}}));
    // The joined value replaces the one in memory as well, so the store and the file agree after
    // the save.
    QCOMPARE(second.bytesValue(QStringLiteral("records")), QByteArray("abc"));
    QVERIFY(changed.contains(QVariantList{QStringLiteral("records")}));
    // A plain key is still the last writer's; the file holds the joined records.
    const Preferences reread(path());
    QCOMPARE(reread.bytesValue(QStringLiteral("records")), QByteArray("abc"));
    QCOMPARE(reread.textValue(QStringLiteral("plain")), QStringLiteral("second"));

    // Unchanged elsewhere since it was last written here: no join, the value is simply written.
    second.setBytes(QStringLiteral("records"), "abcd");
    QVERIFY(second.flush());
    // The file still holds "abc", just as this store left it, so there is nothing of anyone else's
    // to join.
    QCOMPARE(calls.size(), 1);
    QCOMPARE(Preferences(path()).bytesValue(QStringLiteral("records")), QByteArray("abcd"));
}

// A store reads the records, makes its change from them and sets it. Meanwhile a save (of any key, on a worker
// in the application) takes in the records another process wrote: set over them, the change would drop theirs.
void Tst_preferences::valueMadeFromAReadIsNotSetOverOneTakenInSince()
{
    const QString records = QStringLiteral("records");
    Preferences mine(path());
    mine.setBytes(records, "a");
    QVERIFY(mine.flush());
    // Kept on purpose while the store moves on: it stays "a" even after the save below takes in
    // "ab".
    const std::optional<QByteArray> read = mine.bytesValue(records);

    Preferences other(path()); // the other process
    other.setBytes(records, "ab");
    QVERIFY(other.flush());
    mine.setInt(QStringLiteral("other key"), 1);
    QVERIFY(mine.flush()); // takes "ab" in
    QCOMPARE(mine.bytesValue(records), QByteArray("ab"));

    // The set is made only if the present value equals the one the change was based on. Here "ab"
    // isn't "a", so it's refused; "ac" would have dropped the b written elsewhere.
    QVERIFY(!mine.replaceBytes(records, read, "ac"));
    QCOMPARE(mine.bytesValue(records), QByteArray("ab"));
    // Made again from what is there now.
    QVERIFY(mine.replaceBytes(records, mine.bytesValue(records), "abc"));
    QVERIFY(mine.flush());
    QCOMPARE(Preferences(path()).bytesValue(records), QByteArray("abc"));

    // Nothing read: set only while there is still nothing there.
    QVERIFY(mine.replaceBytes(QStringLiteral("new"), std::nullopt, "x"));
    QVERIFY(!mine.replaceBytes(QStringLiteral("new"), std::nullopt, "y"));
    QCOMPARE(mine.bytesValue(QStringLiteral("new")), QByteArray("x"));
}

void Tst_preferences::qmlBindingFollowsChangesAndSetValueMapsTypes()
{
    // Declared first, so it outlives the engine and the QML object whose binding reads it.
    Preferences p(path());
    QQmlEngine engine;
    QQmlComponent component(&engine);
    // The comma in the binding reads prefs.revision just to depend on it and then yields the text.
    // A method call alone has no change signal, so without it "shown" would never update.
    component.setData(R"(
        import QtQml
        QtObject {
            required property var prefs
            property string shown: prefs.revision, prefs.text("libraryBackground")
            function put() {
                prefs.setValue("b", true)
                prefs.setValue("i", 5)
                prefs.setValue("d", 1.5)
                prefs.setValue("s", "x")
                prefs.setValue("l", ["a", "b"])
                prefs.setValue("mixed", ["a", 1])
                prefs.setValue("gone", null)
                prefs.setValue("gone2", undefined)
            }
        })",
                      QUrl());
    // "prefs" is a required property and must be given at creation, or no object is made.
    std::unique_ptr<QObject> object(component.createWithInitialProperties({{"prefs", QVariant::fromValue(&p)}}));
    QVERIFY2(object, qPrintable(component.errorString()));
    QCOMPARE(object->property("shown").toString(), QStringLiteral("none"));

    p.setText(QStringLiteral("libraryBackground"), QStringLiteral("first"));
    // No event loop turn in between: the binding is evaluated again as soon as the revision
    // changes.
    QCOMPARE(object->property("shown").toString(), QStringLiteral("first"));
    p.remove(QStringLiteral("libraryBackground"));
    QCOMPARE(object->property("shown").toString(), QStringLiteral("none"));

    // Both keys exist beforehand, so their absence after put() shows that null and undefined
    // remove a key.
    p.setText(QStringLiteral("gone"), QStringLiteral("present"));
    p.setInt(QStringLiteral("gone2"), 1);
    QVERIFY(QMetaObject::invokeMethod(object.get(), "put"));
    QCOMPARE(p.boolValue(QStringLiteral("b")), true);
    QCOMPARE(p.intValue(QStringLiteral("i")), 5);
    // JavaScript has one number type, yet 5 arrives as an integer and 1.5 as a double.
    QCOMPARE(p.doubleValue(QStringLiteral("d")), 1.5);
    QCOMPARE(p.textValue(QStringLiteral("s")), QStringLiteral("x"));
    QCOMPARE(p.textListValue(QStringLiteral("l")), (QStringList{"a", "b"}));
    // A list with anything but text in it is refused as a whole, not stored in part.
    QVERIFY(!p.contains(QStringLiteral("mixed")));
    QVERIFY(!p.contains(QStringLiteral("gone")));
    QVERIFY(!p.contains(QStringLiteral("gone2")));
}

void Tst_preferences::sharedStoresLiveInTheirFolders()
{
    Preferences &standard = Preferences::shared();
    QCOMPARE(&standard, &Preferences::shared());
    QCOMPARE(standard.filePath(),
             QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/preferences.json");

    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QCOMPARE(Preferences::suite().filePath(), data + "/group.ulv.Lumoret-Kesk.json");
    // The suite without a name and the one asked for by its full name must be one object; two
    // stores on one file would each have a memory of their own.
    QCOMPARE(&Preferences::suite(), &Preferences::suite(QStringLiteral("group.ulv.Lumoret-Kesk")));
    // The slash in the name becomes a hyphen, so a name can't lead out of the data folder.
    QCOMPARE(Preferences::suite(QStringLiteral("../evil")).filePath(), data + "/..-evil.json");

    // First used on a worker, the store still belongs to the main thread that saves it.
    Preferences *fromWorker = nullptr;
    // fromWorker is written on the worker and read only after wait() has returned, so it needs no
    // lock.
    std::unique_ptr<QThread> worker(QThread::create([&] { fromWorker = &Preferences::suite(QStringLiteral("w")); }));
    worker->start();
    QVERIFY(worker->wait(10000));
    // A store belonging to the worker would have lost its event loop once that thread ended, and
    // its deferred saves with it.
    QCOMPARE(fromWorker->thread(), QThread::currentThread());

    // This goes to the standard settings file and not into the test's own folder.
    standard.setText(QStringLiteral("hello"), QStringLiteral("world"));
    QCoreApplication::processEvents();
    QCOMPARE(Preferences(standard.filePath()).textValue(QStringLiteral("hello")), QStringLiteral("world"));
}

// While another process holds the file's lock, the save at the end of the turn waits on its worker: the
// thread that made the change keeps turning, reads its own values, and the file follows once the lock goes.
void Tst_preferences::backgroundSaveLeavesTheThreadFree()
{
    Preferences p(path());
    p.setSavesInBackground(true);
    // The name must be the one the store uses for its own lock: the file's path with ".lock"
    // added.
    QLockFile other(path() + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));

    p.setBytes(QStringLiteral("stats"), QByteArray(1 << 20, 'x'));
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, this, [&] { ++ticks; });
    timer.start(5);
    // Waiting here turns the event loop, which also ends the turn and hands the save to the
    // worker. The timer can only reach five ticks if this thread isn't stuck behind the lock.
    QTRY_VERIFY(ticks >= 5);
    QCOMPARE(p.bytesValue(QStringLiteral("stats"))->size(), 1 << 20);
    // No file yet, because the worker respects the lock, and waiting for it doesn't count as an
    // error.
    QVERIFY(!QFile::exists(path()));
    QVERIFY(p.lastSaveError().isEmpty());

    other.unlock();
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path()), 30000);
    QCOMPARE(Preferences(path()).bytesValue(QStringLiteral("stats"))->size(), 1 << 20);
}

// The file another program's link stands in for is never written through: the link is kept aside and the
// settings go to a file of their own.
void Tst_preferences::linkInTheFilesPlaceIsNotWrittenThrough()
{
    const QString elsewhere = m_dir->filePath(QStringLiteral("dotfiles-preferences.json"));
    QVERIFY(TestSupport::writeFile(elsewhere, "{}"));
    // Creates the link at the settings path, pointing to the other file.
    QVERIFY(QFile::link(elsewhere, path()));

    Preferences p(path());
    p.setInt(QStringLiteral("answered"), 1);
    QVERIFY(p.flush());
    // The setting must not turn up in the link's target, and the path must now be a regular file.
    QCOMPARE(TestSupport::readFile(elsewhere), QByteArray("{}"));
    QVERIFY(!QFileInfo(path()).isSymLink());
    QCOMPARE(Preferences(path()).intValue(QStringLiteral("answered")), 1);
    const QStringList kept = QDir(m_dir->path()).entryList({QStringLiteral("preferences.json.link-*")}, QDir::AllEntries | QDir::System);
    QCOMPARE(kept.size(), 1);
    // The link itself was moved aside under a new name and still points to the same place, so it
    // could be put back.
    QCOMPARE(QFileInfo(m_dir->filePath(kept.first())).symLinkTarget(), elsewhere);
}

// A lock whose holder was killed is taken at once: its file is not read, nothing is written to take it, and
// on a full disk the save says the disk is full, not that another Lumoret is busy.
void Tst_preferences::lockOfAKilledProcessIsTakenAtOnce_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("room on the disk") << false;
    QTest::newRow("a full disk") << true;
}

void Tst_preferences::lockOfAKilledProcessIsTakenAtOnce()
{
    QFETCH(bool, fullDisk);
    // Comes before the store, so the store ends first, while its disk is still there.
    FullDisk disk;
    if (fullDisk && !disk.mounted())
        QSKIP(qPrintable(disk.skipReason()));
    const QString file = fullDisk ? disk.path() + QStringLiteral("/preferences.json") : path();

    QProcess holder;
    holder.start(QStringLiteral(PREFERENCES_WRITER), {file, QStringLiteral("--hold-lock")});
    // Wait for the helper's message before killing it; without it the lock might not have been
    // taken yet.
    QVERIFY(holder.waitForReadyRead(10000));
    QCOMPARE(holder.readAll(), QByteArray("locked\n"));
    // A killed process can't clean up, so its lock file stays behind, which is checked next.
    holder.kill();
    QVERIFY(holder.waitForFinished(10000));
    QVERIFY(QFile::exists(file + QStringLiteral(".lock")));
    // Filled only now: the helper needed room for its lock file, and the store must find none.
    if (fullDisk)
        QVERIFY(disk.fill());

    Preferences p(file);
    p.setInt(QStringLiteral("answered"), 1);
    if (fullDisk) {
        const Result<void> flushed = p.flush();
        QVERIFY(!flushed);
        const QString sentence = QStringLiteral("Couldn't save the settings: %1.").arg(WriteError::noSpace());
        // The result of flush() and lastSaveError() carry the same sentence, and it names the
        // missing space as the cause.
        QCOMPARE(flushed.error(), sentence);
        QCOMPARE(p.lastSaveError(), sentence);
        QVERIFY(disk.makeRoom());
    }
    // In the full disk row this repeats the failed save: the change was still pending, and success
    // clears the error.
    QVERIFY(p.flush());
    QVERIFY(p.lastSaveError().isEmpty());
    QCOMPARE(Preferences(file).intValue(QStringLiteral("answered")), 1);
    // The store gives the lock back after saving, so the dead process's lock file is gone too.
    QVERIFY(!QFile::exists(file + QStringLiteral(".lock")));
}

// A store that ends (the application quits) right after a change writes it, whether the worker already
// had it or it was never scheduled; a failed background save still reaches the error the window shows.
void Tst_preferences::backgroundChangesSurviveTheEnd_data()
{
    QTest::addColumn<bool>("turnEnded"); // the end of the turn handed the save to the worker
    QTest::newRow("handed to the worker") << true;
    QTest::newRow("not yet scheduled") << false;
}

void Tst_preferences::backgroundChangesSurviveTheEnd()
{
    QFETCH(bool, turnEnded);
    {
        Preferences p(path());
        p.setSavesInBackground(true);
        p.setInt(QStringLiteral("first"), 1);
        // Hands "first" to the worker, so the next change may come while that save is still
        // running.
        QCoreApplication::processEvents();
        p.setInt(QStringLiteral("answer"), 2);
        if (turnEnded)
            QCoreApplication::processEvents();
    }
    // The block's end destroyed the store without a flush. In one row "answer" was with the
    // worker, in the other no turn had ended since it was set; both must be in the file.
    const Preferences reread(path());
    QCOMPARE(reread.intValue(QStringLiteral("first")), 1);
    QCOMPARE(reread.intValue(QStringLiteral("answer")), 2);

    const QString blocker = m_dir->filePath(QStringLiteral("folder"));
    QVERIFY(TestSupport::writeFile(blocker, "not a folder"));
    Diagnostics::Capture capture;
    Preferences failing(blocker + QStringLiteral("/preferences.json"));
    failing.setSavesInBackground(true);
    QSignalSpy errors(&failing, &Preferences::saveErrorChanged);
    failing.setInt(QStringLiteral("kept"), 3);
    // The save fails on the worker, so the signal needs turns of the event loop to show up here.
    // It must come once.
    QTRY_COMPARE(errors.size(), 1);
    QCOMPARE(failing.lastSaveError(), QStringLiteral("Couldn't save the settings: Not a directory."));
    QCOMPARE(failing.intValue(QStringLiteral("kept")), 3);
}

// Gives the tests a QCoreApplication without a GUI, enough for timers, deferred saves and the QML
// engine. The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(Tst_preferences)
#include "tst_preferences.moc"
