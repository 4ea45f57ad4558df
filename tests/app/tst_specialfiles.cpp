// Every reader of a file a user or another program could have put there, handed a FIFO (opening one waits
// for a writer) or a link to /dev/zero (which never ends) under the name it reads: each must come back at
// once with a refusal or an empty store, never hang or fill the memory. A user meets them on the screens:
// the settings file at start-up, the library's cards and "All Quizzes", the web builder's import.
#include "AppPaths.h"
#include "CalendarStore.h"
#include "ClassroomAssignmentStore.h"
#include "ClassroomProtocol.h"
#include "FreshLaunch.h"
#include "LibraryStorage.h"
#include "LumoretViewModel.h"
#include "MacRootView.h"
#include "MakerQuizFile.h"
#include "Preferences.h"
#include "QuizFileLoader.h"
#include "WebImport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// A FIFO, or a link to /dev/zero, under path.
bool makeSpecial(const QString &path, bool fifo)
{
    QFile::remove(path);
    return fifo ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QFile::link(u"/dev/zero"_s, path);
}

} // namespace

class Tst_specialfiles : public QObject
{
    Q_OBJECT

    std::unique_ptr<FreshLaunch::MainWindow> m_main;
    QString m_setAside; // where start-up put the settings file that was a FIFO

    QQuickWindow *window() const { return m_main->window(); }

    QQuickItem *shown(const QString &name) const { return m_main->shown(name); }
    bool click(const QString &name) const { return m_main->click(name); }

    bool popupGone(const QString &name) const
    {
        const QObject *popup = ScreenTest::findNamed(window()->contentItem(), name);
        return !popup || !popup->property("visible").toBool();
    }

    QString shownText(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QString();
    }

    // The window a new user gets, the welcome pages stepped through as a teacher (the web builder is theirs).
    void launch()
    {
        m_main = std::make_unique<FreshLaunch::MainWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        if (Preferences::shared().flag(u"hasShownWelcome"_s))
            return;
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"segment_teacher"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QVERIFY(click(u"welcomeButton"_s));
        QTRY_VERIFY(popupGone(u"welcomeCover"_s));
    }

private slots:
    void initTestCase();
    void cleanup() { m_main.reset(); }
    void settingsSetAsideAtStartUpSaySo();
    void settingsNoticeSaysWhy_data();
    void settingsNoticeSaysWhy();
    void readersRefuseWhatIsNotAFile_data();
    void readersRefuseWhatIsNotAFile();
    void projectRecordIsNotWrittenThroughALink();
    void libraryRefusesWhatIsNotAFile_data();
    void libraryRefusesWhatIsNotAFile();
    void webImportRefusesWhatIsNotAFile_data();
    void webImportRefusesWhatIsNotAFile();
    void allQuizzesNamesZeroFilledFiles_data();
    void allQuizzesNamesZeroFilledFiles();
};

// The settings file is a FIFO when the app starts: read at once, set aside, and the window says so.
void Tst_specialfiles::initTestCase()
{
    const QString settings = AppPaths::configFolder() + u"/preferences.json"_s;
    QVERIFY(makeSpecial(settings, true));
    FreshLaunch::startUp();
    QVERIFY(!QFileInfo(settings).exists());
    m_setAside = Preferences::shared().setAsidePath();
    QVERIFY(QFileInfo(m_setAside).fileName().startsWith(u"preferences.json.bad-"_s));
}

void Tst_specialfiles::settingsSetAsideAtStartUpSaySo()
{
    m_main = std::make_unique<FreshLaunch::MainWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QObject *alert = ScreenTest::findNamed(window()->contentItem(), u"settingsResetAlert"_s);
    QVERIFY(alert);
    QTRY_VERIFY(alert->property("opened").toBool());
    QCOMPARE(alert->property("contentItem").value<QQuickItem *>()->property("text").toString(),
             u"Your settings couldn\u2019t be read (not a regular file), so they start from their defaults. The old "
             "file was kept as \u201C%1\u201D."_s.arg(QFileInfo(m_setAside).fileName()));
    QVERIFY(click(u"settingsResetOK"_s));
    QTRY_VERIFY(popupGone(u"settingsResetAlert"_s));
    QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));

    // Said once: the next window of this run does not bring it back.
    m_main = std::make_unique<FreshLaunch::MainWindow>();
    QVERIFY(QTest::qWaitForWindowExposed(window()));
    QTest::qWait(200);
    QVERIFY(popupGone(u"settingsResetAlert"_s));
}

// What the alert says for each settings file that cannot be read, as a store of its own reads it.
void Tst_specialfiles::settingsNoticeSaysWhy_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("FIFO") << u"fifo"_s << u"not a regular file"_s;
    QTest::newRow("/dev/zero") << u"zero"_s << u"not a regular file"_s;
    QTest::newRow("too big") << u"big"_s << u"larger than 64 MiB"_s;
    QTest::newRow("damaged") << u"damaged"_s << u"not valid JSON (illegal value at offset 1)"_s;
}

void Tst_specialfiles::settingsNoticeSaysWhy()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"preferences.json"_s);
    if (kind == u"big") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(Preferences::MaxFileBytes + 1));
    } else if (kind == u"damaged") {
        QVERIFY(TestSupport::writeFile(path, "]"));
    } else {
        QVERIFY(makeSpecial(path, kind == u"fifo"));
    }
    const Preferences prefs(path);
    QCOMPARE(prefs.loadError(),
             u"Your settings couldn\u2019t be read (%1), so they start from their defaults. The old file was kept as "
             "\u201C%2\u201D."_s.arg(reason, QFileInfo(prefs.setAsidePath()).fileName()));
    QVERIFY(!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
}

void Tst_specialfiles::readersRefuseWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("reader");
    QTest::addColumn<QString>("name"); // the name the special file takes
    QTest::addColumn<bool>("fifo");    // else a link to /dev/zero

    const QList<std::pair<QString, QString>> readers{
        {u"quiz"_s, u"x.lumoretn"_s},
        {u"All Quizzes"_s, u"x.lumoretn"_s},
        {u"web import: quiz"_s, u"x.lumoretn"_s},
        {u"web import: CSV"_s, u"x.csv"_s},
        {u"maker"_s, u"x.lumoretn"_s},
        {u"classroom quiz"_s, u"x.lumoretn"_s},
        {u"preferences"_s, u"preferences.json"_s},
        {u"classroom assignments"_s, u"assignments.json"_s},
        {u"calendar"_s, u"exams.ics"_s},
    };
    for (const auto &[reader, name] : readers) {
        QTest::addRow("%s: FIFO", qPrintable(reader)) << reader << name << true;
        QTest::addRow("%s: /dev/zero", qPrintable(reader)) << reader << name << false;
    }
}

void Tst_specialfiles::readersRefuseWhatIsNotAFile()
{
    QFETCH(QString, reader);
    QFETCH(QString, name);
    QFETCH(bool, fifo);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    QVERIFY(makeSpecial(path, fifo));

    if (reader == u"quiz") {
        const auto loaded = QuizFileLoader::load(path);
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), u"Could not read \u201Cx.lumoretn\u201D: not a regular file."_s);
    } else if (reader == u"All Quizzes") {
        QVERIFY(LumoretViewModel::mergeLibrary(dir.path()).questions.isEmpty());
    } else if (reader.startsWith(u"web import")) {
        const auto imported = WebImport::importFile(path);
        QVERIFY(!imported);
        // The quiz reader's sentence, naming the file.
        QCOMPARE(imported.error(), u"Could not read \u201C%1\u201D: not a regular file."_s.arg(name));
    } else if (reader == u"maker") {
        QVERIFY(!MakerQuizFile::loadQuiz(path));
    } else if (reader == u"classroom quiz") {
        const auto loaded = LoadedQuiz::load(path);
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), u"The file \u201Cx.lumoretn\u201D couldn\u2019t be opened."_s);
    } else if (reader == u"preferences") {
        const Preferences prefs(path);
        // The sentence the "Settings Were Reset" alert shows, naming where the old file went.
        QCOMPARE(prefs.loadError(), u"Your settings couldn\u2019t be read (not a regular file), so they start from their defaults. "
                                    "The old file was kept as \u201C%1\u201D."_s.arg(QFileInfo(prefs.setAsidePath()).fileName()));
        // Moved aside, so the next save makes a real file in its place.
        QVERIFY(!prefs.setAsidePath().isEmpty());
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    } else if (reader == u"classroom assignments") {
        ClassroomAssignmentStore store(path);
        QCOMPARE(store.loadError(), u"Could not read \u201C%1\u201D: not a regular file."_s.arg(name));
        QVERIFY(store.activities().isEmpty());
    } else if (reader == u"calendar") {
        QVERIFY(CalendarStore(path).events().isEmpty());
    } else {
        QFAIL("unknown reader");
    }
}

// A link planted where a project keeps its record (a synced folder, another program): saving the project keeps
// the link aside and writes a file of its own, so the file it pointed at is untouched and no board item appears.
void Tst_specialfiles::projectRecordIsNotWrittenThroughALink()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString notes = dir.filePath(u"notes.json"_s);
    QVERIFY(TestSupport::writeFile(notes, R"({"name":"Notes","colorIndex":1})"));
    const QString project = dir.filePath(u"Biology"_s);
    QVERIFY(QDir().mkpath(project));
    ProjectMeta meta = ProjectMeta::loadOrCreate(project);
    QVERIFY(QFile::remove(project + u"/project.json"_s));
    QVERIFY(QFile::link(notes, project + u"/project.json"_s));

    meta.name = u"Cells"_s;
    QVERIFY(meta.save(project));
    QCOMPARE(TestSupport::readFile(notes), QByteArray(R"({"name":"Notes","colorIndex":1})"));
    QVERIFY(!QFileInfo(project + u"/project.json"_s).isSymLink());
    QCOMPARE(ProjectMeta::loadOrCreate(project).name, u"Cells"_s);
    const QStringList kept = QDir(project).entryList({u"project.json.link-*"_s}, QDir::AllEntries | QDir::System);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(QFileInfo(project + u'/' + kept.first()).symLinkTarget(), notes);
    QVERIFY(LibraryStorage::listFolder(project).isEmpty());
}

// A quiz in the library that is a FIFO or a link to /dev/zero: its card opens to the refusal in the
// library's error line, and "All Quizzes" leaves it out.
void Tst_specialfiles::libraryRefusesWhatIsNotAFile_data()
{
    QTest::addColumn<bool>("fifo");
    QTest::newRow("FIFO") << true;
    QTest::newRow("/dev/zero") << false;
}

void Tst_specialfiles::libraryRefusesWhatIsNotAFile()
{
    QFETCH(bool, fifo);
    const QString quiz = LibraryStorage::libraryRoot() + u"/x.lumoretn"_s;
    QVERIFY(makeSpecial(quiz, fifo));
    launch();
    QVERIFY(click(u"section_library"_s));
    QTRY_VERIFY(shown(u"libraryTab"_s));

    QVERIFY(click(u"allQuizzesCard"_s));
    QTRY_COMPARE(shownText(u"libraryErrorText"_s),
                 u"No quizzes found in your library.\n\u201Cx.lumoretn\u201D was left out: it could not be read."_s);

    QVERIFY(click(u"quizCard"_s));
    QVERIFY(click(u"openOption_0"_s));
    QTRY_COMPARE(shownText(u"libraryErrorText"_s),
                 u"\u201Cx\u201D couldn\u2019t be opened. Could not read \u201Cx.lumoretn\u201D: not a regular file."_s);
    QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    QVERIFY(QFile::remove(quiz));
}

// The same file offered by the web builder beside its import button: a click says it can't be read.
void Tst_specialfiles::webImportRefusesWhatIsNotAFile_data()
{
    libraryRefusesWhatIsNotAFile_data();
}

void Tst_specialfiles::webImportRefusesWhatIsNotAFile()
{
    QFETCH(bool, fifo);
    const QString quiz = LibraryStorage::libraryRoot() + u"/x.lumoretn"_s;
    QVERIFY(makeSpecial(quiz, fifo));
    launch();
    QVERIFY(click(u"section_webBuilder"_s));
    QVERIFY(click(u"localFileButton"_s));
    QTRY_COMPARE(shownText(u"importError"_s), u"Could not read \u201Cx.lumoretn\u201D: not a regular file."_s);
    QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    QVERIFY(QFile::remove(quiz));
}

// Sparse zero-filled files in the library take no disk but claim hundreds of megabytes: "All Quizzes" reads
// each only to its first bad bytes, opens on the good quizzes and names every file it left out, with why.
void Tst_specialfiles::allQuizzesNamesZeroFilledFiles_data()
{
    QTest::addColumn<QByteArray>("start"); // what the bad files start with; zeros follow
    QTest::newRow("zeros only") << QByteArray();
    QTest::newRow("JSON, then zeros") << QByteArray(R"({"questions":{"q":{"prompts":["What)");
}

void Tst_specialfiles::allQuizzesNamesZeroFilledFiles()
{
    QFETCH(QByteArray, start);
    const QDir root(LibraryStorage::libraryRoot());
    QVERIFY(root.mkpath(u"Unit 2"_s));
    QVERIFY(TestSupport::writeFile(root.filePath(u"Good.lumoretn"_s),
                                   R"({"questions":{"q":{"type":["typed"],"prompts":["P"],"answers":["A"]}}})"));
    const QStringList bad{u"Bad.lumoretn"_s, u"Unit 2/Worse.lumoret"_s};
    for (const QString &name : bad) {
        QFile sparse(root.filePath(name));
        QVERIFY(sparse.open(QIODevice::WriteOnly) && sparse.write(start) == start.size() && sparse.resize(300 << 20));
    }
    launch();
    QVERIFY(click(u"section_library"_s));
    QTRY_VERIFY(shown(u"libraryTab"_s));

    // Read whole, each file would take its 300 MB.
    const qint64 growth = TestSupport::peakMemoryGrowth([&] {
        QVERIFY(click(u"allQuizzesCard"_s));
        QTRY_VERIFY_WITH_TIMEOUT(shown(u"coverNoticeText"_s), 30000);
    });
    if (growth >= 0)
        QVERIFY2(growth < (qint64(64) << 20), qPrintable(QString::number(growth)));
    QCOMPARE(shownText(u"coverTitle"_s), u"All Quizzes"_s);
    QObject *quiz = ScreenTest::findNamed(window()->contentItem(), u"coverQuizTab"_s);
    QVERIFY(quiz);
    QObject *run = quiz->property("viewModel").value<QObject *>()->property("run").value<QObject *>();
    QCOMPARE(run->property("questionKeys").toStringList(), QStringList{u"Good - q"_s});
    const QStringList notice = shownText(u"coverNoticeText"_s).split(u'\n');
    QCOMPARE(notice.size(), bad.size());
    for (qsizetype i = 0; i < bad.size(); ++i) {
        QVERIFY2(notice.at(i).startsWith(u"\u201C%1\u201D was left out: it is damaged or in an unknown format."_s.arg(bad.at(i))),
                 qPrintable(notice.at(i)));
    }
    QVERIFY(click(u"coverNoticeClose"_s));
    QTRY_VERIFY(!shown(u"coverNotice"_s));
    QVERIFY2(m_main->warnings.isEmpty(), qPrintable(m_main->warningText()));
    m_main.reset();
    for (const QString &name : bad + QStringList{u"Good.lumoretn"_s})
        QVERIFY(QFile::remove(root.filePath(name)));
}

QTEST_MAIN(Tst_specialfiles)
#include "tst_specialfiles.moc"
