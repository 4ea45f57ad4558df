/*
 * Checks how paths are cleaned, how files are read under a size cap and how file dialog filters
 * are labelled. Each test takes its rows from the _data function of the same name. The path and
 * label tests compare text, while the reading test builds a real file, link, pipe or folder in a
 * temporary folder for each row. That row then goes through both readRegular and openRegular,
 * which must agree on the outcome.
 */
#include "FilePaths.h"
#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

class Tst_filepaths : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs these by name: it runs the _data slot first, then the test once for each row,
    // so renaming one without the other breaks the pair.
    void cleanAbsolute_data();
    void cleanAbsolute();
    void readRegular_data();
    void readRegular();
    void nameFilterLabel_data();
    void nameFilterLabel();
};

void Tst_filepaths::cleanAbsolute_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("base");     // "<cwd>": none given, the current folder is used
    QTest::addColumn<QString>("expected"); // "<cwd>" stands for the current folder

    QTest::newRow("clean already") << "/a/b" << "" << "/a/b";
    QTest::newRow("dot and dot-dot") << "/a/./b/../c" << "" << "/a/c";
    QTest::newRow("doubled and trailing slashes") << "//a//b///" << "" << "/a/b";
    // The root has no parent, so a ".." there is dropped. In the next row the first ".." cancels
    // "a" and the second has nothing left to remove.
    QTest::newRow("above the root") << "/../a" << "" << "/a";
    QTest::newRow("only above the root") << "/a/../.." << "" << "/";
    QTest::newRow("root") << "/" << "" << "/";
    QTest::newRow("relative: current folder") << "x/../y.lumoret" << "" << "<cwd>/y.lumoret";
    // The ".." takes "quizzes" off the base, which leaves /home/me in front of the name.
    QTest::newRow("relative: base") << "../y.lumoret" << "/home/me/quizzes" << "/home/me/y.lumoret";
    QTest::newRow("absolute ignores base") << "/q/./z" << "/home/me" << "/q/z";
    // Joining an empty path to the base would turn "no path" into the base folder itself.
    QTest::newRow("empty stays empty") << "" << "/home/me" << "";
    // Only a part that is exactly "." or ".." is special; "..c" and "c.." are ordinary names, and
    // spaces are not trimmed.
    QTest::newRow("spaces and dots in names") << "/a/ b /..c/c.." << "" << "/a/ b /..c/c..";
}

// One form for keys and comparisons: resolved as text only.
void Tst_filepaths::cleanAbsolute()
{
    QFETCH(QString, path);
    QFETCH(QString, base);
    QFETCH(QString, expected);
    // The current folder is known only at run time, so the rows hold a placeholder that is filled
    // in here.
    expected.replace(QStringLiteral("<cwd>"), QDir::currentPath());
    QCOMPARE(FilePaths::cleanAbsolute(path, base), expected);
}

void Tst_filepaths::readRegular_data()
{
    QTest::addColumn<QString>("kind"); // what is made under the name
    QTest::addColumn<qint64>("cap");
    // A default FailureCode means success, and the test picks its branch by it.
    QTest::addColumn<FailureCode>("code"); // none: read
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("reason");

    // The file holds 8 bytes, so a cap of 8 still lets it through; with a cap of 7 the same file
    // is refused. The cap is the largest size allowed.
    QTest::newRow("regular file") << "file" << qint64(8) << FailureCode() << QByteArray("12345678") << QString();
    QTest::newRow("empty file") << "empty" << qint64(8) << FailureCode() << QByteArray() << QString();
    QTest::newRow("one byte past the cap") << "file" << qint64(7) << FailureCode(FilePaths::ReadCode::OverCap) << QByteArray() << QStringLiteral("larger than 7 bytes");
    QTest::newRow("link to a regular file") << "link" << qint64(8) << FailureCode() << QByteArray("12345678") << QString();
    // Opening a FIFO with no writer would wait for ever; /dev/zero never ends.
    QTest::newRow("FIFO") << "fifo" << qint64(8) << FailureCode(FilePaths::ReadCode::NotRegularFile) << QByteArray() << QStringLiteral("not a regular file");
    // The cap is 1 GiB here, yet the expected refusal is for the kind of file and not for its
    // size.
    QTest::newRow("link to /dev/zero") << "zero" << qint64(1 << 30) << FailureCode(FilePaths::ReadCode::NotRegularFile) << QByteArray() << QStringLiteral("not a regular file");
    QTest::newRow("link to a FIFO") << "fifo link" << qint64(8) << FailureCode(FilePaths::ReadCode::NotRegularFile) << QByteArray() << QStringLiteral("not a regular file");
    QTest::newRow("folder") << "folder" << qint64(8) << FailureCode(FilePaths::ReadCode::NotRegularFile) << QByteArray() << QStringLiteral("not a regular file");
    // The reason is the system's own text for a name that doesn't exist. A dangling link gives the
    // same one, since opening follows the link to its absent target.
    QTest::newRow("missing") << "missing" << qint64(8) << FailureCode(FilePaths::ReadCode::CannotRead) << QByteArray() << QStringLiteral("No such file or directory");
    QTest::newRow("dangling link") << "dangling" << qint64(8) << FailureCode(FilePaths::ReadCode::CannotRead) << QByteArray() << QStringLiteral("No such file or directory");
}

// Only a regular file is read, and never past its cap.
void Tst_filepaths::readRegular()
{
    QFETCH(QString, kind);
    QFETCH(qint64, cap);
    QFETCH(FailureCode, code);
    QFETCH(QByteArray, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("x.lumoretn"));
    const QString file = dir.filePath(QStringLiteral("data"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(kind == QLatin1String("empty") ? QByteArray() : QByteArray("12345678"));
    // Closing writes out the buffered bytes; without it the read below could find the file still
    // empty.
    out.close();
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("pipe")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    // Puts the row's kind of file under the one name that is read. "missing" matches no branch, so
    // nothing exists at that path. For the link kinds the target stays in the same folder under
    // its own name.
    if (kind == QLatin1String("file") || kind == QLatin1String("empty"))
        QVERIFY(QFile::rename(file, path));
    else if (kind == QLatin1String("link"))
        QVERIFY(QFile::link(file, path));
    else if (kind == QLatin1String("fifo"))
        QVERIFY(QFile::rename(QFile::decodeName(fifo), path));
    else if (kind == QLatin1String("fifo link"))
        QVERIFY(QFile::link(QFile::decodeName(fifo), path));
    else if (kind == QLatin1String("zero"))
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    else if (kind == QLatin1String("folder"))
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("x.lumoretn")));
    else if (kind == QLatin1String("dangling"))
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), path));

    // The last argument asks for 64 spare bytes behind the contents, which the capacity check
    // below confirms, even for the empty file.
    const Result<QByteArray> read = FilePaths::readRegular(path, cap, 64);
    if (code.isNone()) {
        QVERIFY_OK(read);
        QCOMPARE(*read, expected);
        QVERIFY(read->capacity() >= read->size() + 64);
    } else {
        QVERIFY(!read.ok());
        QCOMPARE(read.code(), code);
        QFETCH(QString, reason);
        // The message gives the file's name without its folder, then the row's reason, as in
        // "larger than 7 bytes".
        QCOMPARE(read.error(), QStringLiteral("Could not read \u201Cx.lumoretn\u201D: %1.").arg(reason));
        // A caller that knows what the file is for tells it in its own sentence.
        const auto told = FilePaths::readRegular(path, cap, 0, [](const QString &why) {
            return QStringLiteral("The notes could not be opened: %1.").arg(why);
        });
        // The callback receives the bare reason and its sentence replaces the whole default
        // message; the code stays the same, so callers can still branch on it.
        QCOMPARE(told.error(), QStringLiteral("The notes could not be opened: %1.").arg(reason));
        QCOMPARE(told.code(), code);
    }

    // Opened to be streamed, the same file gets the same verdict, and a refused one leaves nothing open.
    QFile streamed(path);
    const Result<void> opened = FilePaths::openRegular(streamed, cap);
    // A successful result is mapped to the empty code, so one comparison covers both outcomes.
    QCOMPARE(opened ? FailureCode() : opened.code(), code);
    QCOMPARE(streamed.isOpen(), code.isNone());
    if (code.isNone())
        QCOMPARE(streamed.readAll(), expected);
    else
        QCOMPARE(opened.error(), read.error());
}

void Tst_filepaths::nameFilterLabel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("extensions");
    QTest::addColumn<QString>("label");
    // Listed in the same order as the candidates, because the lists are compared element by
    // element.
    QTest::addColumn<QStringList>("passes"); // of a.lumoretn, B.LUMORET, c.Mp4, d.json, e.7z, f.png

    QTest::newRow("quiz files") << "Quiz files" << QStringList{"lumoretn", "lumoret", "json"}
                                << "Quiz files (*.lumoretn *.lumoret *.json)"
                                << QStringList{"a.lumoretn", "B.LUMORET", "d.json"};
    // Extensions given in capitals appear in small letters in the label, and "MP4" must still let
    // c.Mp4 through. The digit in "7z" has no letter case and has to match as it is.
    QTest::newRow("typed in capitals, digits") << "Clips" << QStringList{"MP4", "7z"} << "Clips (*.mp4 *.7z)"
                                               << QStringList{"c.Mp4", "e.7z"};
    QTest::newRow("one extension") << "Pictures" << QStringList{"png"} << "Pictures (*.png)"
                                   << QStringList{"f.png"};
}

// The label shows the extensions as typed; the filter still lets any letter case through, as Python's
// fnmatchcase (comparing case by case, as the desktop's dialog does) finds.
void Tst_filepaths::nameFilterLabel()
{
    QFETCH(QString, name);
    QFETCH(QStringList, extensions);
    QFETCH(QString, label);
    QFETCH(QStringList, passes);
    const QString filter = FilePaths::nameFilter(name, extensions);
    // The label is worked out from the filter alone, so the name and the plain extensions must be
    // recoverable from that string.
    QCOMPARE(FilePaths::nameFilterLabel(filter), label);
    QCOMPARE(TestSupport::namesFilterPasses(filter, {"a.lumoretn", "B.LUMORET", "c.Mp4", "d.json", "e.7z", "f.png"}),
             passes);
    // A filter written by hand keeps its own brackets.
    QCOMPARE(FilePaths::nameFilterLabel(QStringLiteral("Notes (*.[ab]x *.txt)")), QStringLiteral("Notes (*.[ab]x *.txt)"));
}

QTEST_GUILESS_MAIN(Tst_filepaths)
#include "tst_filepaths.moc"
