// This device's key for nearby devices, found at start-up as a link to a user's file or as a damaged file
// (LUMORET_TEST_KEY=damaged; the key is read once per process, so each case is a run of its own): what was
// there is kept aside untouched, a new key is made, and the main window says so in its own words.
#include "AppPaths.h"
#include "FreshLaunch.h"
#include "PeerIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace Qt::StringLiterals;

class Tst_devicekey : public QObject
{
    Q_OBJECT

    bool m_damaged = qEnvironmentVariable("LUMORET_TEST_KEY") == "damaged"_L1;
    QString m_key;
    QString m_notes; // the user's file the key's place linked to
    const QByteArray m_content = "Shopping: bread, milk\nCall the dentist on Friday\n"_ba;

private slots:
    void initTestCase();
    void keptAsideAndSaidOnTheWindow();
};

void Tst_devicekey::initTestCase()
{
    m_key = AppPaths::dataFolder() + u"/peer-identity.key"_s;
    m_notes = QDir::homePath() + u"/notes.txt"_s;
    QFile::remove(m_key);
    if (m_damaged) {
        QVERIFY(TestSupport::writeFile(m_key, m_content));
    } else {
        QVERIFY(TestSupport::writeFile(m_notes, m_content));
        QVERIFY(QFile::link(m_notes, m_key));
    }
    FreshLaunch::startUp();
}

void Tst_devicekey::keptAsideAndSaidOnTheWindow()
{
    FreshLaunch::MainWindow main;
    QVERIFY(QTest::qWaitForWindowExposed(main.window()));
    QObject *alert = ScreenTest::findNamed(main.window()->contentItem(), u"deviceKeyAlert"_s);
    QVERIFY(alert);
    QTRY_VERIFY(alert->property("opened").toBool());

    // What was in the key's place is kept beside it, as it was.
    const QString tag = m_damaged ? u"bad"_s : u"link"_s;
    const QFileInfoList kept = QDir(QFileInfo(m_key).path())
                                   .entryInfoList({u"peer-identity.key.%1-*"_s.arg(tag)}, QDir::AllEntries | QDir::System);
    QCOMPARE(kept.size(), 1);
    if (m_damaged) {
        QCOMPARE(TestSupport::readFile(kept.first().filePath()), m_content);
    } else {
        QVERIFY(kept.first().isSymLink());
        QCOMPARE(kept.first().symLinkTarget(), m_notes);
        QCOMPARE(TestSupport::readFile(m_notes), m_content);
    }

    const QString said = m_damaged
        ? u"\u201Cpeer-identity.key\u201D was damaged. It was kept as \u201C%1\u201D and a new key was made: nearby "
          "devices will show a new code."_s
        : u"\u201Cpeer-identity.key\u201D was a link to another file. The link was kept as \u201C%1\u201D, nothing "
          "was written through it, and a new key was made: nearby devices will show a new code."_s;
    QCOMPARE(alert->property("contentItem").value<QQuickItem *>()->property("text").toString(),
             said.arg(kept.first().fileName()));

    // The new key is a file of its own, and the one this device proves to its peers.
    const QFileInfo key(m_key);
    QVERIFY(key.isFile() && !key.isSymLink());
    QCOMPARE(key.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    QString change;
    const auto stored = PeerIdentity::loadOrCreate(m_key, &change);
    QVERIFY(stored);
    QVERIFY(change.isEmpty());
    QCOMPARE(stored->publicKey(), PeerIdentity::forThisInstall().publicKey());

    QVERIFY(main.click(u"deviceKeyOK"_s));
    QTRY_VERIFY(!alert->property("visible").toBool());
    QVERIFY(main.passWelcome());
    QVERIFY2(main.warnings.isEmpty(), qPrintable(main.warningText()));
}

QTEST_MAIN(Tst_devicekey)
#include "tst_devicekey.moc"
