// Every reader of a file a user or another program could have put there, handed a FIFO (opening one waits
// for a writer) or a link to /dev/zero (which never ends) under the name it reads: each must come back at
// once with a refusal or an empty store, never hang or fill the memory.
#include "CalendarStore.h"
#include "ClassroomAssignmentStore.h"
#include "ClassroomProtocol.h"
#include "LumoretViewModel.h"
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

class Tst_specialfiles : public QObject
{
    Q_OBJECT

private slots:
    void readersRefuseWhatIsNotAFile_data();
    void readersRefuseWhatIsNotAFile();
};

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
    if (fifo)
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(u"/dev/zero"_s, path));

    if (reader == u"quiz") {
        const auto loaded = QuizFileLoader::load(path);
        QVERIFY(!loaded);
        QVERIFY(!loaded.error().isEmpty());
    } else if (reader == u"All Quizzes") {
        QVERIFY(LumoretViewModel::mergeLibrary(dir.path()).isEmpty());
    } else if (reader.startsWith(u"web import")) {
        const auto imported = WebImport::importFile(path);
        QVERIFY(!imported);
        QCOMPARE(imported.error(), WebImport::cantReadMessage());
    } else if (reader == u"maker") {
        QVERIFY(!MakerQuizFile::loadQuiz(path));
    } else if (reader == u"classroom quiz") {
        const auto loaded = LoadedQuiz::load(path);
        QVERIFY(!loaded);
        QCOMPARE(loaded.error(), u"The file \u201Cx.lumoretn\u201D couldn\u2019t be opened."_s);
    } else if (reader == u"preferences") {
        const Preferences prefs(path);
        QVERIFY(!prefs.loadError().isEmpty());
        // Moved aside, so the next save makes a real file in its place.
        QVERIFY(!prefs.setAsidePath().isEmpty());
        QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
    } else if (reader == u"classroom assignments") {
        ClassroomAssignmentStore store(path);
        QVERIFY(!store.loadError().isEmpty());
        QVERIFY(store.activities().isEmpty());
    } else if (reader == u"calendar") {
        QVERIFY(CalendarStore(path).events().isEmpty());
    } else {
        QFAIL("unknown reader");
    }
}

QTEST_GUILESS_MAIN(Tst_specialfiles)
#include "tst_specialfiles.moc"
