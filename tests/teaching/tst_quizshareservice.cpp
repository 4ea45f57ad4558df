/*
 * Tests how quizzes are offered, accepted and saved between devices, with the receiving service in
 * this process and, in most transfer tests, a helper program sending from a process of its own.
 * Both sides find each other through a peer registry in a temporary folder, chosen by an
 * environment variable before the first service exists. Each test gets a fresh service and an
 * empty library folder, and answers offers from handlers on the service's change signal. Results
 * are read from the helper's output lines, the library's contents and the service's status text.
 * Some rules are checked without a transfer, by handing the service a received file directly.
 */
#include "AppNotifications.h"
#include "HostileArchive.h"
#include "ModelTester.h"
#include "PeerTransport.h"
#include "Preferences.h"
#include "QuizFileLoader.h"
#include "QuizShareService.h"
#include "TeachingKeys.h"
#include "WorkFolder.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Hex digest of a file's contents, read through the hash in a stream. A file that can't be opened
// gives an empty array, which cannot equal a real digest of 64 characters.
QByteArray sha256(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// Creates or overwrites a file of exactly this many random bytes, written in blocks so that large
// files need little memory. A size of 1048577 takes two passes, 1048576 bytes and then 1.
bool writeRandom(const QString &path, qint64 size)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Left uninitialized because the random fill overwrites the whole block before it is written:
    // 1048576 is a multiple of 4, so 262144 words cover every byte.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 left = size; left > 0;) {
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(chunk.data()), chunk.size() / 4);
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
        left -= n;
    }
    return true;
}

// Hidden entries and folders are listed too, so a partial file left under a dot name would fail
// the tests that expect an empty or exact library.
QStringList visibleEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

} // namespace

// One object runs all the tests, so members outlive a single test. What a test needs fresh is
// rebuilt in init(), which runs before each test function and each data row.
class Tst_quizshareservice : public QObject
{
    Q_OBJECT

    QTemporaryDir m_registry;
    // Shared by the whole run and emptied at its end. Files that tests leave here are still
    // present for later ones, so a reused name has to be removed or overwritten first.
    QTemporaryDir m_work;
    std::unique_ptr<QTemporaryDir> m_library;
    std::unique_ptr<QuizShareService> m_service;
    // The answer init()'s handler gives. It is read when the queued reply runs, so a test can
    // still change it after init().
    bool m_accept = true;
    // False keeps init()'s handler quiet, so that a test can answer the offer in its own way
    // without two replies competing.
    bool m_autoAnswer = true;
    int m_helperRuns = 0;

    // Runs share-helper with a home of its own while this process keeps receiving; its stdout lines.
    void runHelper(const QStringList &arguments, QStringList *output)
    {
        // The counter gives each run a home not used before, so settings or data from one helper
        // run cannot influence the next.
        const QString home = m_work.filePath(u"helper-%1"_s.arg(++m_helperRuns));
        QVERIFY(QDir().mkpath(home));
        // Starting from this process's environment passes on the registry folder set in
        // initTestCase(); without it the helper would not find the receiver.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home);
        env.insert(u"XDG_CONFIG_HOME"_s, home + u"/config"_s);
        env.insert(u"XDG_DATA_HOME"_s, home + u"/data"_s);
        env.insert(u"XDG_CACHE_HOME"_s, home + u"/cache"_s);
        QProcess helper;
        helper.setProcessEnvironment(env);
        helper.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        helper.start(QStringLiteral(SHARE_HELPER), arguments);
        QVERIFY(helper.waitForStarted());
        // Polls while events are processed. QProcess::waitForFinished() would block this thread,
        // and the service living in it could not answer the offer or take the file. On timeout the
        // macro returns, and the QProcess destructor kills the helper.
        QTRY_VERIFY_WITH_TIMEOUT(helper.state() == QProcess::NotRunning, 120000);
        *output = QString::fromUtf8(helper.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Compared after the output is stored, so the caller still has the helper's lines when the
        // exit code is wrong.
        QCOMPARE(helper.exitCode(), 0);
    }

    // Sends one file to the service under test and returns the helper's first line, its result
    // sentence. The checks in runHelper() leave that function alone when they fail, so this one
    // goes on and may return an empty string.
    QString sendFile(const QString &path)
    {
        QStringList output;
        runHelper({u"send"_s, path, u"Receiver"_s}, &output);
        return output.value(0);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_registry.isValid() && m_work.isValid());
        // Has to come before the first use of the transport, since the next check expects the
        // registry backend to be in effect, and before any helper inherits the environment.
        qputenv("LUMORET_PEER_REGISTRY", m_registry.path().toUtf8());
        QCOMPARE(PeerTransport::backendName(), u"registry"_s);
        // The spaces are deliberate: helpers address "Receiver", so the transfers work only if the
        // service trims the name it advertises.
        Preferences::shared().setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), u" Receiver "_s);
    }

    // What an invitation says about its file, as the offer shows it: text values only, else nothing said; a
    // name with a lone surrogate comes back unchanged when the sender's side writes it.
    void offerWords_data()
    {
        QTest::addColumn<QByteArray>("context");
        QTest::addColumn<QString>("sender"); // "-": absent, the device's name stands
        QTest::addColumn<QString>("file");
        QTest::newRow("both") << R"({"sender":"Ms Lee","file":"Algebra.lumoret"})"_ba << u"Ms Lee"_s << u"Algebra.lumoret"_s;
        QTest::newRow("file only") << R"({"file":"a.lumoret"})"_ba << u"-"_s << u"a.lumoret"_s;
        // One value of the wrong type discards the whole invitation: the file name here is valid
        // text, yet the offer falls back to "a quiz". A missing sender, as in the row above,
        // leaves the file name standing.
        QTest::newRow("a value not text") << R"({"sender":7,"file":"a.lumoret"})"_ba << u"-"_s << u"a quiz"_s;
        QTest::newRow("not an object") << R"(["Ms Lee"])"_ba << u"-"_s << u"a quiz"_s;
        QTest::newRow("not JSON") << "\xff{"_ba << u"-"_s << u"a quiz"_s;
        QTest::newRow("lone surrogate") << "{\"sender\":\"A\\ud800\",\"file\":\"b\\udc00.lumoret\"}"_ba
                                        << u"A"_s + QChar(0xd800) << u"b"_s + QChar(0xdc00) + u".lumoret"_s;
    }
    void offerWords()
    {
        QFETCH(QByteArray, context);
        QFETCH(QString, sender);
        QFETCH(QString, file);
        const QuizShareService::Offer offer = QuizShareService::decodeOffer(context);
        QCOMPARE(offer.sender, sender == u"-" ? std::nullopt : std::optional(sender));
        QCOMPARE(offer.file, file);
        // Encoding and decoding again must give an equal offer, including one with no sender and
        // one with the fallback file name.
        QCOMPARE(QuizShareService::decodeOffer(QuizShareService::encodeOffer(offer)), offer);
    }

    void init()
    {
        // The previous service is already gone by now, destroyed in cleanup(), so no receiver
        // still points at the folder being replaced.
        m_library = std::make_unique<QTemporaryDir>();
        m_service = std::make_unique<QuizShareService>();
        checkModel(m_service->nearbyPeers());
        m_service->setDestinationFolder(m_library->path());
        // Tests change these two flags on the shared object, so the defaults are put back each
        // time.
        m_accept = true;
        m_autoAnswer = true;
        connect(m_service.get(), &QuizShareService::incomingChanged, this, [this] {
            // The reply is queued, not made inside the signal. Handlers that tests connect later
            // run after this one in the same emission, and they must still find the offer there to
            // read its code, sender or message.
            if (m_service->hasIncoming() && m_autoAnswer)
                QMetaObject::invokeMethod(this, [this] { m_service->respondToOffer(m_accept); }, Qt::QueuedConnection);
        });
        // Started last, so the destination folder and the answering handler are in place before an
        // invitation can arrive.
        m_service->start();
        QVERIFY(m_service->isRunning());
    }

    void cleanup()
    {
        // Destroying the service also drops the connections made to its signals. Several of those
        // handlers hold references to a test's local variables, which must not be used once that
        // test has returned.
        m_service.reset();
    }

    // The largest file kept arrives byte for byte under its own name.
    void fiftyMebibytesArriveWhole()
    {
        const QString source = m_work.filePath(u"big.lumoret"_s);
        QVERIFY(writeRandom(source, QuizShareService::MaxReceivedBytes));
        QSignalSpy offers(m_service.get(), &QuizShareService::incomingChanged);
        QSignalSpy changed(&AppNotifications::shared(), &AppNotifications::filesChanged);
        QCOMPARE(sendFile(source), u"Sent to Receiver."_s);
        QCOMPARE(visibleEntries(m_library->path()), QStringList{u"big.lumoret"_s});
        QCOMPARE(sha256(m_library->filePath(u"big.lumoret"_s)), sha256(source));
        // Temporary files are commonly created readable by their owner alone; the saved quiz must
        // be readable by others as well.
        QVERIFY(QFileInfo(m_library->filePath(u"big.lumoret"_s)).permissions().testFlag(QFile::ReadOther));
        // Waits, since the helper's exit and the receiver's status are set in different processes.
        // The file is named without its extension.
        QTRY_COMPARE(m_service->statusText(), u"Received big from Room 12."_s);
        QTRY_VERIFY(!changed.isEmpty());
        QFile::remove(source);
    }

    // One byte more is stopped while it streams; nothing lands and the receiver is told.
    void oneByteMoreIsRefused()
    {
        const QString source = m_work.filePath(u"huge.lumoret"_s);
        QVERIFY(writeRandom(source, QuizShareService::MaxReceivedBytes + 1));
        QVERIFY(sendFile(source).startsWith(u"Send failed: "_s));
        // Because hidden entries are counted, this also shows that no partly received file stays
        // in the library.
        QVERIFY(visibleEntries(m_library->path()).isEmpty());
        QTRY_COMPARE(m_service->statusText(), u"Couldn't save the received quiz."_s);
        QFile::remove(source);
    }

    // A second copy of a name already in the library lands under "<base>-<seconds>.<ext>".
    void secondCopyGetsClashName()
    {
        const QString source = m_work.filePath(u"Fractions.lumoretn"_s);
        QVERIFY(writeRandom(source, 4096));
        QCOMPARE(sendFile(source), u"Sent to Receiver."_s);
        // Read after the first transfer, so that together with the time below it brackets just the
        // second one. If the clock reads 100 before and 101 after, the name may carry 100 or 101.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        QCOMPARE(sendFile(source), u"Sent to Receiver."_s);
        const qint64 after = QDateTime::currentSecsSinceEpoch();
        const QStringList entries = visibleEntries(m_library->path());
        QCOMPARE(entries.size(), 2);
        QVERIFY(entries.contains(u"Fractions.lumoretn"_s));
        // Picks whichever of the two entries is not the original, so the test does not depend on
        // whether "-" sorts before ".".
        const QString second = entries.at(entries.at(0) == u"Fractions.lumoretn"_s ? 1 : 0);
        const QRegularExpressionMatch match =
            QRegularExpression(u"^Fractions-(\\d+)\\.lumoretn$"_s).match(second);
        QVERIFY2(match.hasMatch(), qPrintable(second));
        QVERIFY(match.captured(1).toLongLong() >= before && match.captured(1).toLongLong() <= after);
        QCOMPARE(sha256(m_library->filePath(second)), sha256(source));
        // The 9 characters cut off are ".lumoretn": "Fractions-100.lumoretn" is reported as
        // "Fractions-100".
        QTRY_COMPARE(m_service->statusText(), u"Received %1 from Room 12."_s.arg(second.chopped(9)));
    }

    // One acceptance admits one file: a second resource on the same connection never lands. The offer
    // shows the context's sender and file.
    // The offer shows the code the sender's sheet shows beside this device: the same connection's, which the
    // sender goes on reading until the offer is answered.
    void offerShowsTheSendersCode()
    {
        const QString source = m_work.filePath(u"coded.lumoret"_s);
        QVERIFY(writeRandom(source, 1000));
        QString code;
        // Runs during the signal, before the queued acceptance from init(). The guard keeps the
        // code already read when the signal fires again with no offer left.
        connect(m_service.get(), &QuizShareService::incomingChanged, this, [&] {
            if (m_service->hasIncoming())
                code = m_service->incomingCode();
        });
        QStringList output;
        runHelper({u"send"_s, source, u"Receiver"_s}, &output);
        QCOMPARE(output.value(0), u"Sent to Receiver."_s);
        // Checks the form first, three digits, a space and three digits, so an empty code cannot
        // pass by matching an empty one from the sender.
        QVERIFY(QRegularExpression(u"^\\d{3} \\d{3}$"_s).match(code).hasMatch());
        QCOMPARE(output.value(1), u"code "_s + code);
        // The sheet closed when the name was picked; the sender still reads the code while the offer waits.
        QCOMPARE(output.value(2), u"waiting Waiting for Receiver to accept\u2026 Receiver\u2019s screen shows the code "_s
            + code + u'.');
        QFile::remove(source);
    }

    // A teacher who set no name sends as they host a class: under the account's name (or the computer's),
    // offered and received under that one name.
    void unnamedTeacherSendsUnderTheHostsName()
    {
        const QString source = m_work.filePath(u"Unnamed.lumoret"_s);
        QVERIFY(writeRandom(source, 1000));
        QString sender;
        connect(m_service.get(), &QuizShareService::incomingChanged, this, [&] {
            if (m_service->hasIncoming())
                sender = m_service->incomingSenderName();
        });
        QStringList output;
        runHelper({u"send-unnamed"_s, source, u"Receiver"_s}, &output);
        QVERIFY2(output.value(0).startsWith(u"host "_s), qPrintable(output.join(u'|')));
        // Drops the 5 characters of "host ". In this mode the helper prints the host name first,
        // which moves the result sentence to the second line.
        const QString host = output.value(0).mid(5);
        // An empty host name would let the comparisons below agree without showing anything.
        QVERIFY(!host.trimmed().isEmpty());
        QCOMPARE(output.value(1), u"Sent to Receiver."_s);
        QCOMPARE(sender, host);
        QTRY_COMPARE(m_service->statusText(), u"Received Unnamed from %1."_s.arg(host));
        QCOMPARE(sha256(m_library->filePath(u"Unnamed.lumoret"_s)), sha256(source));
        QFile::remove(source);
    }

    void oneAcceptanceAdmitsOneFile()
    {
        const QString first = m_work.filePath(u"first.lumoret"_s);
        const QString second = m_work.filePath(u"second.lumoret"_s);
        QVERIFY(writeRandom(first, 1000) && writeRandom(second, 1000));
        QString offer;
        connect(m_service.get(), &QuizShareService::incomingChanged, this, [&] {
            if (m_service->hasIncoming())
                offer = m_service->incomingMessage();
        });
        QStringList output;
        runHelper({u"push"_s, first, second, u"Receiver"_s}, &output);
        QCOMPARE(offer, u"Pusher wants to send you \u201Cfirst.lumoret\u201D."_s);
        // One line per file: the refused second file is still reported to the sender.
        QCOMPARE(output.size(), 2);
        QCOMPARE(output.value(1), u"finished second.lumoret The receiver did not ask for this resource."_s);
        QCOMPARE(visibleEntries(m_library->path()), QStringList{u"first.lumoret"_s});
        // Both files hold different random bytes, so the digest shows that the first file's
        // contents landed, not the second's under the first's name.
        QCOMPARE(sha256(m_library->filePath(u"first.lumoret"_s)), sha256(first));
    }

    // A peer whose offer was declined never gets a file in.
    void declinedPeerSendsNothing()
    {
        // Set after init() and before the helper starts, so the usual handler now turns the offer
        // down.
        m_accept = false;
        const QString file = m_work.filePath(u"nope.lumoret"_s);
        QVERIFY(writeRandom(file, 1000));
        QStringList output;
        // The command takes two files; the same one serves twice, as neither should get through.
        runHelper({u"push"_s, file, file, u"Receiver"_s}, &output);
        QCOMPARE(output, QStringList{u"declined"_s});
        QVERIFY(visibleEntries(m_library->path()).isEmpty());
        QVERIFY(!m_service->hasIncoming());
    }

    // An offer the screen cannot show now (a quiz runs) is turned away: its sender hears this device is busy, never
    // that the offer was declined, and nothing lands.
    void offerThatCannotShowSaysBusy()
    {
        m_autoAnswer = false;
        connect(m_service.get(), &QuizShareService::incomingChanged, this, [this] {
            // Queued for the same reason as in init(): the offer is turned away after the signal
            // has finished, not from within it.
            if (m_service->hasIncoming())
                QMetaObject::invokeMethod(this, [this] { m_service->turnAwayOffer(); }, Qt::QueuedConnection);
        });
        const QString source = m_work.filePath(u"busy.lumoret"_s);
        QVERIFY(writeRandom(source, 1000));
        // The sentence is compared in full, because a declined offer and a busy device both end
        // without a file and differ just in what the sender reads.
        QCOMPARE(sendFile(source), u"Send failed: The other device is busy. Try again in a moment."_s);
        QVERIFY(visibleEntries(m_library->path()).isEmpty());
        QVERIFY(!m_service->hasIncoming());
        QFile::remove(source);
    }

    // An offer still shown when the service restarts answers nothing: its invitation went with the old
    // advertiser, and a newer invitation with the same number is not accepted by mistake.
    void offerOutlivingARestartAnswersNothing()
    {
        m_autoAnswer = false;
        const QString file = m_work.filePath(u"late.lumoret"_s);
        QVERIFY(writeRandom(file, 1000));
        connect(m_service.get(), &QuizShareService::incomingChanged, this, [this] {
            if (m_service->hasIncoming()) {
                // The three calls share one queued step with no return to the event loop between
                // them, so no new invitation can be handled before the late answer. That answer is
                // an acceptance, so if it reached an invitation by mistake the helper would not
                // print "declined".
                QMetaObject::invokeMethod(this, [this] {
                    m_service->stop();
                    m_service->start();
                    m_service->respondToOffer(true);
                }, Qt::QueuedConnection);
            }
        });
        QStringList output;
        runHelper({u"push"_s, file, file, u"Receiver"_s}, &output);
        QCOMPARE(output, QStringList{u"declined"_s});
        QVERIFY(visibleEntries(m_library->path()).isEmpty());
        QVERIFY(!m_service->hasIncoming());
    }

    // Each row describes one call to saveReceivedFile(). An empty "savedAs" means that nothing
    // lands in the library, and an empty "status" that the receiver is told nothing.
    void receivedFileRules_data()
    {
        QTest::addColumn<QString>("resourceName");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("fileThere");
        QTest::addColumn<QString>("savedAs");
        QTest::addColumn<QString>("status");
        const QString notSaved = u"Couldn't save the received quiz."_s;
        // Without a name clash the extension's case is kept; clashNameItselfTaken() covers the
        // case where it is lowered.
        QTest::newRow("upper-case extension keeps its name")
            << u"Quiz.LUMORET"_s << true << QString() << true << u"Quiz.LUMORET"_s << u"Received Quiz from Peer."_s;
        QTest::newRow("folders in the name are dropped")
            << u"../../x/evil.lumoretn"_s << true << QString() << true << u"evil.lumoretn"_s
            << u"Received evil from Peer."_s;
        QTest::newRow("other kind") << u"notes.txt"_s << true << QString() << true << QString() << notSaved;
        QTest::newRow("no base name") << u".lumoret"_s << true << QString() << true << QString() << notSaved;
        QTest::newRow("dot-dot") << u".."_s << true << QString() << true << QString() << notSaved;
        // The transport's own text, "broken", does not reach the user, who reads the general
        // sentence.
        QTest::newRow("transfer error") << u"a.lumoret"_s << true << u"broken"_s << false << QString() << notSaved;
        // No error is reported, but the path leads to no file.
        QTest::newRow("size unreadable") << u"a.lumoret"_s << true << QString() << false << QString() << notSaved;
        // A valid name and an existing file are still ignored, without a status, when the peer was
        // not accepted.
        QTest::newRow("not accepted") << u"a.lumoret"_s << false << QString() << true << QString() << QString();
    }

    void receivedFileRules()
    {
        QFETCH(QString, resourceName);
        QFETCH(bool, accepted);
        QFETCH(QString, error);
        QFETCH(bool, fileThere);
        QFETCH(QString, savedAs);
        QFETCH(QString, status);
        const QString temporary = m_work.filePath(u"incoming.tmp"_s);
        // The "not accepted" row leaves its file at this shared path, and rows that need the file
        // missing would otherwise find an old one.
        QFile::remove(temporary);
        if (fileThere)
            QVERIFY(writeRandom(temporary, 100));
        const PeerId peer(u"Peer"_s);
        // Stands in for the offer and its acceptance, so the saving rules can be tested without a
        // connection.
        if (accepted)
            m_service->setAcceptedPeerForTesting(peer);
        m_service->saveReceivedFile(resourceName, peer, error.isEmpty() ? temporary : QString(), error);
        QCOMPARE(visibleEntries(m_library->path()), savedAs.isEmpty() ? QStringList() : QStringList{savedAs});
        QCOMPARE(m_service->statusText(), status);
        // Refused files go; a file from a peer nobody accepted is not touched at all.
        QCOMPARE(QFile::exists(temporary), fileThere && !accepted);
        // One acceptance, one file.
        if (accepted && QFile::exists(temporary) == false && fileThere) {
            // The first call used up the acceptance, even in rows where the file was refused.
            // "again.lumoret" is a valid name, so a missing acceptance is the reason it stays out,
            // and the cleared status shows that this happens silently.
            QVERIFY(writeRandom(temporary, 100));
            m_service->clearStatus();
            m_service->saveReceivedFile(u"again.lumoret"_s, peer, temporary, QString());
            QVERIFY(!QFile::exists(m_library->filePath(u"again.lumoret"_s)));
            QVERIFY(!m_service->hasStatus());
            // The service leaves files from a peer without acceptance alone, so the test removes
            // this one itself.
            QFile::remove(temporary);
        }
    }

    // An accepted archive that is a zip bomb or names entries outside its folder is refused with the
    // reader's sentence; nothing lands in or around the library, nor stays in the work folder.
    void hostileArchivesAreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("extension");
        QTest::newRow("zip bomb as a bundle") << u"bomb"_s << u"lumbun"_s;
        QTest::newRow("zip bomb as a deck") << u"bomb"_s << u"apkg"_s;
        QTest::newRow("dot-dot entry") << u"dotdot"_s << u"lumbun"_s;
        QTest::newRow("absolute entry") << u"absolute"_s << u"apkg"_s;
    }

    void hostileArchivesAreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, extension);
        // The library sits one level down, so an entry that climbs out of it with ".." lands in a
        // folder the test still watches.
        const QString area = m_work.filePath(u"area"_s);
        const QString library = area + u"/library"_s;
        QVERIFY(QDir().mkpath(library));
        m_service->setDestinationFolder(library);
        // The absolute entry's target also lies in the watched folder, where an escaped file would
        // show up in the listing.
        const QString archive = HostileArchive::make(kind, m_work.path(), area + u"/escaped-absolute.txt"_s);
        QVERIFY(!archive.isEmpty());
        const QString offered = m_work.filePath(u"Unit 4."_s + extension);
        // QFile::copy() fails when the target exists, so a copy left by an earlier row or an
        // aborted one must go first.
        QFile::remove(offered);
        QVERIFY(QFile::copy(archive, offered));
        // Compared against a snapshot, not an empty folder, because this area is kept from one
        // data row to the next.
        const QStringList before = HostileArchive::filesUnder(area);
        const QStringList work = QDir(WorkFolder::root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        // The transfer itself succeeds: the archive is refused after it has arrived, so the sender
        // hears nothing of it.
        QCOMPARE(sendFile(offered), u"Sent to Receiver."_s);
        // Reads the same archive here to get the sentence the status must repeat. It runs before
        // the work folder is compared, so that check covers leftovers of this read as well as the
        // service's.
        const auto reader = QuizFileLoader::load(offered);
        QVERIFY(!reader);
        QTRY_COMPARE(m_service->statusText(), reader.error());
        QCOMPARE(HostileArchive::filesUnder(area), before);
        QCOMPARE(QDir(WorkFolder::root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), work);
        QFile::remove(offered);
    }

    // A library that cannot take the file says why, and the received file is not left behind there.
    void unwritableLibrarySaysWhy()
    {
        // A plain file in the folder's place makes the move fail with a fixed system error.
        // Removing write permission would not stop a run as root.
        const QString notAFolder = m_work.filePath(u"library-file"_s);
        QVERIFY(writeRandom(notAFolder, 10));
        m_service->setDestinationFolder(notAFolder);
        const QString temporary = m_work.filePath(u"incoming.tmp"_s);
        QVERIFY(writeRandom(temporary, 100));
        const PeerId peer(u"Peer"_s);
        m_service->setAcceptedPeerForTesting(peer);
        m_service->saveReceivedFile(u"Fractions.lumoretn"_s, peer, temporary, QString());
        const QString status = m_service->statusText();
        // Only the start and end are compared, as the part between depends on the run. The full
        // status is printed on failure.
        QVERIFY2(status.startsWith(u"Could not move "_s)
                     && status.endsWith(u": Not a directory"_s),
                 qPrintable(status));
        // The obstacle must survive as a file and not be replaced by a folder or by the quiz.
        QVERIFY(QFileInfo(notAFolder).isFile());
        QFile::remove(temporary);
        QFile::remove(notAFolder);
    }

    // The clash name (with the extension lower-cased) is checked too: taken, it moves on to " 2", never
    // replacing a file.
    void clashNameItselfTaken()
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        QStringList taken{u"Fractions.LUMORETN"_s};
        // The service reads the clock itself, a little later, so the names for the next two
        // seconds are taken too. With now = 100, the names with 100, 101 and 102 exist.
        for (qint64 s = now; s <= now + 2; ++s)
            taken.append(u"Fractions-%1.lumoretn"_s.arg(s));
        for (const QString &name : taken) {
            QFile file(m_library->filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("keep");
        }
        const QString temporary = m_work.filePath(u"incoming.tmp"_s);
        QVERIFY(writeRandom(temporary, 100));
        const PeerId peer(u"Peer"_s);
        m_service->setAcceptedPeerForTesting(peer);
        m_service->saveReceivedFile(u"Fractions.LUMORETN"_s, peer, temporary, QString());
        const QStringList entries = visibleEntries(m_library->path());
        QCOMPARE(entries.size(), taken.size() + 1);
        // Removing the taken names leaves the one new entry, while the loop confirms that each old
        // file still holds its text.
        QStringList added = entries;
        for (const QString &name : taken) {
            added.removeOne(name);
            QFile file(m_library->filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), "keep"_ba);
        }
        // With the clock at 100 the expected name is "Fractions-100 2.lumoretn": the number
        // follows the seconds, and the extension is lower case though the file came as
        // ".LUMORETN".
        QVERIFY2(QRegularExpression(u"^Fractions-\\d+ 2\\.lumoretn$"_s).match(added.value(0)).hasMatch(),
                 qPrintable(added.value(0)));
    }

    // Name changes in quick succession restart the service once, a second after the last one; start with
    // the same name keeps the running identity.
    void restartsOnceAfterNameChanges()
    {
        // Copied by value, so it still holds the old identity for comparison after the second
        // start.
        const PeerId before = *m_service->myPeer();
        m_service->start();
        QVERIFY(*m_service->myPeer() == before);
        // Created after the start above, so it counts the signals of the delayed restart alone.
        QSignalSpy running(m_service.get(), &QuizShareService::runningChanged);
        for (const QString &name : {u"A"_s, u"B"_s, u"Room 7"_s}) {
            Preferences::shared().setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), name);
            m_service->scheduleRestart();
            // Shorter than the restart delay, so each call pushes the restart back. Calls at about
            // 0, 300 and 600 ms put it near 1600 ms.
            QTest::qWait(300);
        }
        // At about 900 ms the old name must still be in use; the next line then waits for the
        // restart, well within Qt's default of five seconds.
        QCOMPARE(m_service->myPeer()->displayName(), u"Receiver"_s);
        QTRY_COMPARE(m_service->myPeer()->displayName(), u"Room 7"_s);
        QCOMPARE(running.size(), 2); // stopped and started once
        // Preferences are shared by the whole run, and helpers look for "Receiver" in any test
        // that follows.
        Preferences::shared().setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), u"Receiver"_s);
    }

    // A blank share name advertises nothing; sending without teacher mode does nothing.
    void blankNameStopsAndNormalModeSendsNothing()
    {
        Preferences &prefs = Preferences::shared();
        prefs.setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), u" \n\t"_s);
        // The service is running from init(), so this start has to stop it: spaces, line breaks
        // and tabs alone count as no name.
        m_service->start();
        QVERIFY(!m_service->isRunning());
        m_service->startBrowsing();
        QVERIFY(!m_service->isRunning());
        prefs.setValue(QString::fromLatin1(TeachingKeys::ShareDisplayName), u"Receiver"_s);
        prefs.setValue(u"libraryMode"_s, u"normal"_s);
        // With a name set again, browsing starts the service by itself, and does so in normal mode
        // too; the mode holds back sending.
        m_service->startBrowsing();
        QVERIFY(m_service->isRunning());
        m_service->send(m_work.filePath(u"x.lumoret"_s), PeerId(u"Someone"_s));
        // Neither a status nor an activity appears, so the call returned without starting a
        // transfer or reporting an error.
        QVERIFY(!m_service->hasStatus());
        QVERIFY(!m_service->sendingActivity());
    }
};

// Runs under QCoreApplication, which gives the event loop that queued replies and polling need but
// no display. The .moc file is included below because a Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(Tst_quizshareservice)
#include "tst_quizshareservice.moc"
