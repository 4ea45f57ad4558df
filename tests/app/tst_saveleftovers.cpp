#include "AppPaths.h"
#include "AppStartup.h"
#include "SaveLeftovers.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

// What a save killed half-way leaves in the config and data folders goes at the next start; the stores,
// anything else and a save still in progress stay.
class TstSaveLeftovers : public QObject
{
    Q_OBJECT

    static void age(const QString &path, qint64 seconds)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-seconds), QFileDevice::FileModificationTime));
    }

private slots:
    void startUpRemovesInterruptedSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("ageSeconds");
        QTest::addColumn<bool>("removed");
        QTest::newRow("preferences temp") << "preferences.json.a1B2c3" << qint64(3600) << true;
        QTest::newRow("suite temp") << "group.ulv.Lumoret-Kesk.json.ZZ9zz9" << qint64(3600) << true;
        QTest::newRow("calendar temp") << "exams.ics.Qw3rTy" << qint64(3600) << true;
        QTest::newRow("instance address temp") << "instance.000000" << qint64(3600) << true;
        QTest::newRow("a save in progress") << "preferences.json.a1B2c3" << qint64(0) << false;
        QTest::newRow("the store itself") << "preferences.json" << qint64(3600) << false;
        QTest::newRow("a set-aside copy") << "preferences.json.bad-20260101-101010" << qint64(3600) << false;
        QTest::newRow("a lock") << "preferences.json.lock" << qint64(3600) << false;
        // Nobody holds its kernel lock, so it goes at once, however new.
        QTest::newRow("a lock remover left by a kill") << "preferences.json.lock.rmlock" << qint64(0) << true;
        QTest::newRow("five letters") << "preferences.json.a1B2c" << qint64(3600) << false;
        QTest::newRow("not a store") << "notes.txt.a1B2c3" << qint64(3600) << false;
    }

    void startUpRemovesInterruptedSaves()
    {
        QFETCH(QString, name);
        QFETCH(qint64, ageSeconds);
        QFETCH(bool, removed);
        QStringList paths;
        for (const QString &folder : {AppPaths::configFolder(), AppPaths::dataFolder()}) {
            const QString path = folder + u'/' + name;
            QVERIFY(TestSupport::writeFile(path, "half"));
            age(path, ageSeconds);
            paths.append(path);
        }
        AppStartup::housekeeping();
        for (const QString &path : std::as_const(paths)) {
            QCOMPARE(QFile::exists(path), !removed);
            QFile::remove(path);
        }
    }

    // A hand-out a killed student was receiving goes from the temporary folder; one still arriving stays, and so
    // does anything else there.
    void startUpRemovesHandOutLeftovers()
    {
        const struct
        {
            const char *name;
            qint64 ageSeconds;
            bool removed;
        } rows[] = {{"lumoret-peer-a1B2c3", 3600, true}, {"lumoret-peer-Zz9zz9", 0, false},
                    {"lumoret-peer-a1B2c", 3600, false}, {"other-peer-a1B2c3", 3600, false}};
        for (const auto &row : rows) {
            const QString path = QDir::tempPath() + u'/' + QLatin1String(row.name);
            QVERIFY(TestSupport::writeFile(path, QByteArray(4096, 'q')));
            age(path, row.ageSeconds);
        }
        AppStartup::housekeeping();
        for (const auto &row : rows) {
            const QString path = QDir::tempPath() + u'/' + QLatin1String(row.name);
            QVERIFY2(QFile::exists(path) != row.removed, row.name);
            QFile::remove(path);
        }
    }

    // A lock remover whose process still runs holds it: it stays.
    void heldLockRemoverStays()
    {
        const QString path = AppPaths::configFolder() + QStringLiteral("/preferences.json.lock.rmlock");
        QLockFile held(path);
        QVERIFY(held.tryLock(0));
        AppStartup::housekeeping();
        QVERIFY(QFile::exists(path));
        held.unlock();
        QVERIFY(!QFile::exists(path));
    }

    void onlyRegularFilesGo()
    {
        // A folder or a link of that shape is not something a save made.
        const QString folder = AppPaths::configFolder() + QStringLiteral("/tags.json.Abc123");
        const QString link = AppPaths::configFolder() + QStringLiteral("/recents.json.Abc123");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(QStringLiteral("/etc/hostname"), link));
        QCOMPARE(SaveLeftovers::remove(AppPaths::configFolder(), 0), 0);
        QVERIFY(QFileInfo(folder).isDir());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(QFile::remove(link));
    }
};

int main(int argc, char **argv)
{
    AppStartup::configureApplication();
    QCoreApplication app(argc, argv);
    // The temporary folder is this test's own: other tests receive files into theirs meanwhile.
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toUtf8());
    TstSaveLeftovers t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_saveleftovers.moc"
