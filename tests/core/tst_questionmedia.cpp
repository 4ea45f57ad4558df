/*
 * Runs Qt Test cases over the chain that turns a question's embedded Base64 clip into something
 * playable: the kind lookup and decoder, the temporary file named after its content, the
 * controller that decodes on a pool thread, the audio player, and the QML view on top. Test data
 * is built in memory, so expected bytes and file names can be worked out exactly. The cases share
 * one media folder, and equal clips map to equal paths there, so a case that puts an obstacle at
 * such a path has to clear it again. Asynchronous results are awaited with the QTRY macros, which
 * keep the event loop turning.
 */
#include "MediaPlugin.h"
#include "QuestionMediaController.h"
#include "QuestionMediaFile.h"
#include "ScreenTest.h"
#include "WorkFolder.h"

#include <QAudioDevice>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QtQml/qqmlextensionplugin.h>

#include <sys/stat.h>
#include <unistd.h>

// Pulls in the statically linked QML module; without it the "import Lumoret.Core" in the view test
// would not resolve.
Q_IMPORT_QML_PLUGIN(LumoretCorePlugin)

class Tst_questionmedia : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls a slot ending in _data first and then runs its namesake once per row, so the
    // column names and types in each pair have to agree.
    void kindForExtension_data();
    void kindForExtension();
    void base64_data();
    void base64();
    void fileNameAndPlace();
    void extensionIsSanitised_data();
    void extensionIsSanitised();
    void lookalikeClipsGetTheirOwnFiles();
    void reuseOnlyWhenContentMatches();
    void undecodableDataWritesNothing();
    void controllerLoadsOffTheGuiThread();
    void controllerFailsAndRetries();
    void controllerDropsResultsOfAnEarlierClip();
    void audioControllerToggles();
    void missingPluginIsSaid_data();
    void missingPluginIsSaid();
    void viewShowsEachState_data();
    void viewShowsEachState();
};

namespace {

// A short silent 8 kHz mono WAV file.
QByteArray silentWav()
{
    // Unsigned 8-bit audio has its midpoint at 0x80, so this is silence; zeros would be full
    // negative deflection. 800 samples at 8000 per second last a tenth of a second.
    const QByteArray samples(800, char(0x80));
    QByteArray wav;
    // WAV numbers are little-endian, so the low byte goes first whatever the host's order: 836
    // (0x344) becomes 44 03 00 00.
    auto u32 = [&wav](quint32 v) {
        for (int i = 0; i < 4; ++i)
            wav.append(char((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&wav](quint16 v) {
        wav.append(char(v & 0xff));
        wav.append(char(v >> 8));
    };
    wav.append("RIFF");
    // The RIFF size leaves out its own 8-byte opening: 36 remaining header bytes plus 800 samples
    // give 836, for a file of 844 bytes.
    u32(36 + quint32(samples.size()));
    wav.append("WAVEfmt ");
    // A 16-byte format block: PCM, one channel, 8000 samples and 8000 bytes per second, 1 byte per
    // frame, 8 bits per sample. The byte rate and frame size follow from the others, so changing
    // the rate or depth means changing them too.
    u32(16);
    u16(1);
    u16(1);
    u32(8000);
    u32(8000);
    u16(1);
    u16(8);
    wav.append("data");
    u32(quint32(samples.size()));
    return wav + samples;
}

// Wraps raw bytes as a question would carry them. The Base64 made here is padded, as the decoder
// demands; tests of damaged data build QuestionMedia directly instead. Kind and extension are
// passed on unchecked, which lets tests supply bad ones.
QuestionMedia clip(const QByteArray &bytes, const QString &kind = QStringLiteral("audio"),
                   const QString &ext = QStringLiteral("wav"))
{
    return QuestionMedia{kind, ext, bytes.toBase64()};
}

// A file that can't be opened reads as empty, so this can't tell a missing file from an empty one.
// Comparisons with non-empty content still fail as they should; the empty-clip test checks
// isFile() and size() instead.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Overwrites in place and follows links. The file is closed on return, so buffered bytes have been
// handed over before a caller reads the path again.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Holds every thread of the global pool until released, so work handed to it can't finish meanwhile.
class PoolBlocker
{
public:
    // The limit drops to one before the blocking task is queued; with more threads allowed,
    // another worker could pick up a decode while this one waits. The constructor returns only
    // once the task is running, so work started afterwards has to queue behind it.
    PoolBlocker()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        QThreadPool::globalInstance()->setMaxThreadCount(1);
        QThreadPool::globalInstance()->start([this] {
            m_started.release();
            m_gate.acquire();
        });
        m_started.acquire();
    }
    ~PoolBlocker() { release(); }
    // Opens the gate and restores the saved thread limit. Tests call it midway and the destructor
    // calls it again, so the flag makes the second call do nothing. The destructor's call also
    // frees the pool when a failed check leaves the test early.
    void release()
    {
        if (m_released)
            return;
        m_released = true;
        m_gate.release();
        QThreadPool::globalInstance()->setMaxThreadCount(m_threads);
    }

private:
    int m_threads;
    bool m_released = false;
    QSemaphore m_started;
    QSemaphore m_gate;
};

} // namespace

void Tst_questionmedia::kindForExtension_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("kind"); // empty: no kind

    QTest::newRow("mp3") << "mp3" << "audio";
    QTest::newRow("m4a") << "m4a" << "audio";
    QTest::newRow("wav") << "wav" << "audio";
    QTest::newRow("aac") << "aac" << "audio";
    QTest::newRow("flac") << "flac" << "audio";
    QTest::newRow("upper case") << "MP3" << "audio";
    QTest::newRow("mp4") << "mp4" << "video";
    QTest::newRow("mov") << "mov" << "video";
    QTest::newRow("m4v") << "m4v" << "video";
    QTest::newRow("webm") << "webm" << "video";
    QTest::newRow("mkv") << "mkv" << "video";
    QTest::newRow("avi") << "avi" << "video";
    QTest::newRow("picture") << "png" << "";
    QTest::newRow("document") << "pdf" << "";
    QTest::newRow("text") << "txt" << "";
    QTest::newRow("unknown") << "qqzz" << "";
    // Nothing is trimmed or cut from the input: an empty string, a leading dot or a path has no
    // kind, so callers pass the bare extension. Case is the one thing that is ignored.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("with a dot") << ".mp3" << "";
    QTest::newRow("path") << "x/mp3" << "";
}

void Tst_questionmedia::kindForExtension()
{
    QFETCH(QString, ext);
    QFETCH(QString, kind);
    const std::optional<QString> got = QuestionMediaFile::kindForExtension(ext);
    // An absent result and an empty string look alike here, so the next check makes sure that "no
    // kind" is a missing value and not an empty name.
    QCOMPARE(got.value_or(QString()), kind);
    QCOMPARE(got.has_value(), !kind.isEmpty());
}

void Tst_questionmedia::base64_data()
{
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("plain") << "SGVsbG8=" << true << QByteArray("Hello");
    QTest::newRow("two pads") << "SGk=" << true << QByteArray("Hi");
    QTest::newRow("empty") << "" << true << QByteArray();
    // Characters outside the standard alphabet are dropped before the length and padding are
    // judged. That includes '-' and '_', which the URL-safe variant would decode as data, so this
    // input counts as empty and succeeds.
    QTest::newRow("only skipped characters") << " \n\t-_" << true << QByteArray();
    QTest::newRow("line breaks") << "SGVs\r\nbG8=\n" << true << QByteArray("Hello");
    QTest::newRow("other characters skipped") << " S*G V-s_b\u00e9G8=!" << true << QByteArray("Hello");
    // What is left after skipping has to form whole groups of four: "SGVsbG8" has 7 characters and
    // the next row 9, so both are refused instead of being repaired.
    QTest::newRow("missing padding") << "SGVsbG8" << false << QByteArray();
    QTest::newRow("too much padding") << "SGVsbG8==" << false << QByteArray();
    // Eight characters, so the length is fine; the '=' in the middle is what makes it invalid. The
    // next row shows that two complete padded pieces can't be joined either.
    QTest::newRow("padding inside") << "SG=sbG8=" << false << QByteArray();
    QTest::newRow("padding then data") << "SGk=SGk=" << false << QByteArray();
    QTest::newRow("three pads") << "S===" << false << QByteArray();
    QTest::newRow("all padding") << "====" << false << QByteArray();
    QTest::newRow("one character") << "S" << false << QByteArray();
}

void Tst_questionmedia::base64()
{
    QFETCH(QString, data);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);
    const std::optional<QByteArray> got = QuestionMediaFile::decodeBase64(data);
    QCOMPARE(got.has_value(), ok);
    if (ok)
        QCOMPARE(*got, bytes);
}

void Tst_questionmedia::fileNameAndPlace()
{
    const QByteArray wav = silentWav();
    const Result<QString> path = QuestionMediaFile::temporaryFile(clip(wav));
    QVERIFY(path);
    const QFileInfo info(*path);
    // The name comes from the decoded bytes, not the Base64 text, so two encodings of one clip
    // that differ only in line breaks would share a name.
    const QString hash = QString::fromLatin1(QCryptographicHash::hash(wav, QCryptographicHash::Sha256).toHex());
    QCOMPARE(info.fileName(), QStringLiteral("lumoret-media-") + hash + QStringLiteral(".wav"));
    QCOMPARE(readAll(*path), wav);

    // In this process's private media folder inside the work folder, not in a shared /tmp.
    const QString folder = QuestionMediaFile::folder().valueOr(QString());
    QCOMPARE(info.absolutePath(), folder);
    QCOMPARE(QFileInfo(folder).absolutePath(), WorkFolder::root());
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(folder).constData(), &st), 0);
    // No permission bit may be set for group or others: 0700 passes, 0750 leaves 050 and fails.
    QCOMPARE(st.st_mode & 077, 0u);

    // The same clip gets the same file again; an empty clip is an empty file, not a failure.
    QCOMPARE(*QuestionMediaFile::temporaryFile(clip(wav)), *path);
    const Result<QString> empty = QuestionMediaFile::temporaryFile(QuestionMedia{"audio", "mp3", ""});
    QVERIFY(empty);
    QVERIFY(QFileInfo(*empty).isFile());
    QCOMPARE(QFileInfo(*empty).size(), 0);

    // Made again if something removed it meanwhile.
    QVERIFY(QDir(folder).removeRecursively());
    const Result<QString> again = QuestionMediaFile::temporaryFile(clip(wav));
    QVERIFY(again);
    QCOMPARE(readAll(*again), wav);
}

void Tst_questionmedia::extensionIsSanitised_data()
{
    QTest::addColumn<QString>("ext");
    QTest::addColumn<QString>("used");

    QTest::newRow("letters and digits") << "Mp4" << "Mp4";
    // Sixteen characters is the longest extension kept; the seventeen-character row below falls
    // back to "bin". A rejected extension is replaced whole, not shortened or stripped of its bad
    // characters.
    QTest::newRow("sixteen characters") << "abcdefghij012345" << "abcdefghij012345";
    QTest::newRow("empty") << "" << "bin";
    QTest::newRow("seventeen characters") << "abcdefghij0123456" << "bin";
    QTest::newRow("parent folder") << "../../evil" << "bin";
    QTest::newRow("slash") << "mp3/x" << "bin";
    QTest::newRow("dot") << "tar.gz" << "bin";
    QTest::newRow("space") << "mp3 " << "bin";
    QTest::newRow("non-ASCII letter") << "mp\u00e9" << "bin";
    // The length is given explicitly because a NUL would otherwise end the string after "mp3", and
    // the row would test a valid extension.
    QTest::newRow("NUL") << QString::fromUtf16(u"mp3\0x", 5) << "bin";
}

void Tst_questionmedia::extensionIsSanitised()
{
    QFETCH(QString, ext);
    QFETCH(QString, used);
    // Every row uses the same bytes, so the hash part of the name stays the same and only the
    // extension varies. A bad extension changes the name but doesn't make the call fail.
    const Result<QString> path = QuestionMediaFile::temporaryFile(clip("abc", "audio", ext));
    QVERIFY(path);
    // An extension such as "../../evil" used as it stands would move the file out of this folder.
    QCOMPARE(QFileInfo(*path).absolutePath(), QuestionMediaFile::folder().valueOr(QString()));
    QVERIFY(QFileInfo(*path).fileName().endsWith(u'.' + used));
    QCOMPARE(readAll(*path), QByteArray("abc"));
}

void Tst_questionmedia::lookalikeClipsGetTheirOwnFiles()
{
    // Same length, same first and last 64 Base64 characters: still two clips, two files.
    QByteArray a(300, 'a');
    QByteArray b = a;
    // 300 bytes encode to 400 characters. Byte 150 lands in characters 200 to 203, well clear of
    // the 64 at either end, so a key made from the length and both ends would confuse the two
    // clips.
    b[150] = 'b';
    const QuestionMedia first = clip(a), second = clip(b);
    QCOMPARE(first.data.size(), second.data.size());
    QCOMPARE(first.data.left(64), second.data.left(64));
    QCOMPARE(first.data.right(64), second.data.right(64));
    const Result<QString> p1 = QuestionMediaFile::temporaryFile(first);
    const Result<QString> p2 = QuestionMediaFile::temporaryFile(second);
    QVERIFY(p1 && p2);
    QVERIFY(*p1 != *p2);
    QCOMPARE(readAll(*p1), a);
    QCOMPARE(readAll(*p2), b);
}

void Tst_questionmedia::reuseOnlyWhenContentMatches()
{
    const QByteArray wav = silentWav();
    const Result<QString> path = QuestionMediaFile::temporaryFile(clip(wav));
    QVERIFY(path);

    // Changed content, same size.
    QByteArray tampered = wav;
    // Offset 60 is past the 44-byte header, so the file remains a well-formed WAV of the right
    // size and only a comparison of content can notice the change.
    tampered[60] = 'X';
    QVERIFY(writeAll(*path, tampered));
    QCOMPARE(*QuestionMediaFile::temporaryFile(clip(wav)), *path);
    QCOMPARE(readAll(*path), wav);

    // Cut short, and read-only.
    QVERIFY(writeAll(*path, wav.left(10)));
    // Opening this file for writing would be refused to an ordinary user, so the repair has to put
    // a new file in its place, which needs write access to the folder only.
    QVERIFY(QFile::setPermissions(*path, QFileDevice::ReadOwner));
    QCOMPARE(*QuestionMediaFile::temporaryFile(clip(wav)), *path);
    QCOMPARE(readAll(*path), wav);

    // A link planted at the name is replaced, and what it pointed at is left alone.
    const QString outside = QDir::homePath() + QStringLiteral("/outside.bin");
    QVERIFY(writeAll(outside, "keep me"));
    QVERIFY(QFile::remove(*path));
    QVERIFY(QFile::link(outside, *path));
    // Writing through the link would give the right content at this path too, which is why the
    // checks also look at the link itself and at the file it pointed to.
    QCOMPARE(*QuestionMediaFile::temporaryFile(clip(wav)), *path);
    QVERIFY(!QFileInfo(*path).isSymLink());
    QCOMPARE(readAll(*path), wav);
    QCOMPARE(readAll(outside), QByteArray("keep me"));

    // A folder in the way can't be replaced: a failure, not a crash.
    QVERIFY(QFile::remove(*path));
    QVERIFY(QDir().mkdir(*path));
    QVERIFY(!QuestionMediaFile::temporaryFile(clip(wav)));
    // Later tests ask for this same silent clip and so for this same path; a folder left here
    // would make them fail.
    QVERIFY(QDir().rmdir(*path));
}

void Tst_questionmedia::undecodableDataWritesNothing()
{
    const Result<WorkFolder> dir = WorkFolder::make(QStringLiteral("tst-"));
    QVERIFY2(dir, qPrintable(dir ? QString() : dir.error()));
    const Result<QString> damaged = QuestionMediaFile::temporaryFile(QuestionMedia{"audio", "mp3", "SGVsbG8"}, dir->path());
    QVERIFY(!damaged);
    QCOMPARE(damaged.error(), QStringLiteral("The clip's data is damaged."));
    // Hidden entries are counted as well, so a half-written temporary file with a leading dot
    // would show up too.
    QVERIFY(QDir(dir->path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The controller shows the same reason beside "Couldn't load media".
    QuestionMediaController controller;
    controller.setMedia(QuestionMedia{"audio", "mp3", "SGVsbG8"});
    controller.appear();
    QTRY_VERIFY(controller.failed());
    QCOMPARE(controller.status(), QuestionMediaController::Failed);
    QCOMPARE(controller.failure(), QStringLiteral("The clip's data is damaged."));
    // A folder that isn't there: nothing, and nothing made.
    const QString missing = dir->filePath(QStringLiteral("missing"));
    QVERIFY(!QuestionMediaFile::temporaryFile(clip("abc"), missing));
    QVERIFY(!QFileInfo::exists(missing));
}

void Tst_questionmedia::controllerLoadsOffTheGuiThread()
{
    QuestionMediaController controller;
    controller.setMedia(clip(silentWav(), QStringLiteral("video"), QStringLiteral("mp4")));
    // Setting a clip alone starts no decoding; the status is Loading from the outset, before there
    // is any work to wait for.
    QCOMPARE(controller.status(), QuestionMediaController::Loading);
    QVERIFY(!controller.showsVideo());

    // Declared after the controller and so destroyed before it: if a check below fails, the pool
    // is freed before the controller goes away.
    PoolBlocker blocker;
    controller.appear();
    controller.appear(); // already decoding: no second decode
    // Runs the event loop for a while, so that a decode queued to the GUI thread would get its
    // chance and be caught by the checks below.
    QTest::qWait(50);
    // With the pool held, nothing can have been decoded on the GUI thread.
    QCOMPARE(controller.status(), QuestionMediaController::Loading);
    QVERIFY(controller.fileUrl().isEmpty());
    blocker.release();

    QTRY_COMPARE(controller.status(), QuestionMediaController::Ready);
    QVERIFY(!controller.failed());
    QVERIFY(controller.showsVideo());
    QCOMPARE(readAll(controller.fileUrl().toLocalFile()), silentWav());

    // Ready is final: appearing again decodes nothing.
    QSignalSpy changes(&controller, &QuestionMediaController::stateChanged);
    controller.appear();
    QTest::qWait(20);
    QCOMPARE(changes.count(), 0);
    QVERIFY(!controller.isDecoding());

    // Only "video" exactly is a video.
    for (const QString &kind : {QStringLiteral("Video"), QString(), QStringLiteral("audio")}) {
        QuestionMediaController other;
        other.setMedia(clip(silentWav(), kind));
        other.appear();
        QTRY_COMPARE(other.status(), QuestionMediaController::Ready);
        QVERIFY(!other.showsVideo());
    }
}

void Tst_questionmedia::controllerFailsAndRetries()
{
    // Bad Base64 fails.
    QuestionMediaController bad;
    bad.setMedia(QuestionMedia{"audio", "mp3", "SGVsbG8"});
    bad.appear();
    QTRY_COMPARE(bad.status(), QuestionMediaController::Failed);
    QVERIFY(bad.failed());
    QVERIFY(bad.fileUrl().isEmpty());

    // A write that fails, then succeeds on the next appearance: the file wins over the failure flag.
    const QuestionMedia media = clip("retry me");
    // Works out the path the controller will use, so that a folder can be put there first to make
    // the write fail. mkdir() creates no parents, so the media folder has to exist by now.
    const QString target = QuestionMediaFile::folder().valueOr(QString()) + u'/'
        + QuestionMediaFile::fileName(QByteArray("retry me"), media.ext);
    QVERIFY(QDir().mkdir(target));
    QuestionMediaController controller;
    controller.setMedia(media);
    controller.appear();
    QTRY_COMPARE(controller.status(), QuestionMediaController::Failed);
    QVERIFY(QDir().rmdir(target));
    controller.appear();
    QTRY_COMPARE(controller.status(), QuestionMediaController::Ready);
    // The failure flag is not cleared by a later success, so a reader has to look at status()
    // first; going by failed() alone would report an error for a clip that plays.
    QVERIFY(controller.failed());
    QCOMPARE(readAll(controller.fileUrl().toLocalFile()), QByteArray("retry me"));
}

void Tst_questionmedia::controllerDropsResultsOfAnEarlierClip()
{
    QuestionMediaController controller;
    controller.setMedia(clip("first"));
    PoolBlocker blocker;
    controller.appear();
    // Both decodes are now held up behind the blocker, so the result for "first" is still
    // outstanding when the clip changes. No second appear() is needed.
    controller.setMedia(clip("second")); // appeared already, so the new clip is decoded at once
    QCOMPARE(controller.status(), QuestionMediaController::Loading);
    blocker.release();
    QTRY_COMPARE(controller.status(), QuestionMediaController::Ready);
    // Leaves time for a late result of the first clip to arrive; without the wait, one that
    // overwrote the second clip's file just after Ready would go unnoticed.
    QTest::qWait(50);
    QCOMPARE(readAll(controller.fileUrl().toLocalFile()), QByteArray("second"));
}

void Tst_questionmedia::audioControllerToggles()
{
    const Result<QString> path = QuestionMediaFile::temporaryFile(clip(silentWav()));
    QVERIFY(path);
    // A system with somewhere to play sound.
    struct WithDevice : AudioController
    {
        bool hasOutputDevice() const override { return true; }
    } audio;
    audio.toggle(); // no player yet: nothing
    QVERIFY(!audio.isPlaying());

    audio.load(QUrl::fromLocalFile(*path));
    QVERIFY(audio.hasPlayer());
    QVERIFY(!audio.isPlaying()); // never starts by itself
    audio.toggle();
    QVERIFY(audio.isPlaying());
    audio.toggle();
    QVERIFY(!audio.isPlaying());

    // Played to the end: back to "Play audio", and the next press starts from the beginning.
    audio.toggle();
    QVERIFY(audio.isPlaying());
    auto *player = qobject_cast<QMediaPlayer *>(audio.player());
    QVERIFY(player);
    // Sent by hand instead of waiting for the clip to run out, so the test doesn't depend on real
    // playback or its timing.
    emit player->mediaStatusChanged(QMediaPlayer::EndOfMedia);
    QVERIFY(!audio.isPlaying());
    audio.toggle();
    QVERIFY(audio.isPlaying());

    // Stopping discards the player as well as halting it, so load() has to be called again before
    // toggle() can play anything.
    audio.stop();
    QVERIFY(!audio.isPlaying());
    QVERIFY(!audio.hasPlayer());

    // Coming back gets a new player for the same file.
    audio.load(QUrl::fromLocalFile(*path));
    QVERIFY(audio.hasPlayer());
    QVERIFY(!audio.isPlaying());
}

void Tst_questionmedia::missingPluginIsSaid_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason");

    QTest::newRow("not installed") << "" << "the media plugin (lumoret-media.so) is not installed";
    // A file that is there but no plugin: the loader's own reason, naming the file.
    QTest::newRow("not a library") << "lumoret-media.so" << "lumoret-media.so";
}

void Tst_questionmedia::missingPluginIsSaid()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The parent folder "gone" is not created, so nothing can exist at this path.
    QString path = dir.filePath(QStringLiteral("gone/lumoret-media.so"));
    if (!file.isEmpty()) {
        path = dir.filePath(file);
        // Goes out of scope at the end of this block, which closes the file and writes out its
        // text before the loader looks at it.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a shared object");
    }
    struct WithoutPlugin : AudioController
    {
        QString path;
        Result<MediaBackend *> backend() const override { return MediaPlugin::load(path); }
    } audio;
    // backend() reads this member, so it has to be set before load() asks for the backend.
    audio.path = path;
    QSignalSpy errors(&audio, &AudioController::errorMessageChanged);
    audio.load(QUrl::fromLocalFile(path));
    QVERIFY(!audio.hasPlayer());
    QCOMPARE(errors.count(), 1);
    // Called with an empty reason, the message is just its fixed beginning. The specific reason is
    // checked separately because the loader's own wording varies.
    QVERIFY2(audio.errorMessage().startsWith(AudioController::unavailableMessage(QString())),
             qPrintable(audio.errorMessage()));
    QVERIFY2(audio.errorMessage().contains(reason), qPrintable(audio.errorMessage()));
    audio.toggle(); // nothing to play, nothing crashes
    QVERIFY(!audio.isPlaying());
}

void Tst_questionmedia::viewShowsEachState_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("shown");

    const QString wav = QString::fromLatin1(silentWav().toBase64());
    QTest::newRow("audio") << "audio" << wav << "audioClip";
    QTest::newRow("video") << "video" << wav << "videoClip";
    // The view follows the same exact match as the controller: a capital V makes this an audio
    // clip, although the data is the same in all three rows.
    QTest::newRow("other kind") << "Video" << wav << "audioClip";
    QTest::newRow("bad data") << "audio" << "SGVsbG8" << "mediaFailed";
}

void Tst_questionmedia::viewShowsEachState()
{
    QFETCH(QString, kind);
    QFETCH(QString, data);
    QFETCH(QString, shown);

    ScreenTest::Engine engine;
    // A reference, so that warnings raised later, including those during teardown, are seen by the
    // final check.
    const QList<QQmlError> &warnings = engine.warnings;

    QQmlComponent component(&engine);
    // The clip arrives as the typed value a question's media is, and QML reads its fields by name.
    component.setData("import QtQuick\nimport Lumoret.Core\n"
                      "QuestionMediaView { width: 400; readonly property string clipText: media.kind + '.' + media.ext }",
                      QUrl());
    QVERIFY2(component.isReady(), qPrintable(component.errorString()));
    QQuickWindow window;
    // The clip is set during creation, so bindings such as clipText have a value when first
    // evaluated. The pointer is declared after the engine and window, so the view is destroyed
    // before them if a check fails.
    std::unique_ptr<QObject> object(component.createWithInitialProperties(
        {{QStringLiteral("media"), QVariant::fromValue(QuestionMedia{kind, QStringLiteral("wav"), data.toUtf8()})}}));
    auto *view = qobject_cast<QQuickItem *>(object.get());
    QVERIFY(view);
    QCOMPARE(view->property("clipText").toString(), kind + QStringLiteral(".wav"));
    // This sets the visual parent only; the view still belongs to the unique_ptr above.
    view->setParentItem(window.contentItem());
    window.resize(400, 300);
    window.show();

    auto *content = view->findChild<QQuickItem *>(QStringLiteral("mediaContent"));
    QVERIFY(content);
    QTRY_COMPARE(content->property("item").value<QQuickItem *>()->objectName(), shown);
    // Fetched only after the expected name has appeared, since the item held here depends on the
    // state the view has reached.
    auto *item = content->property("item").value<QQuickItem *>();
    if (shown == QLatin1String("audioClip")) {
        auto *title = item->findChild<QObject *>(QStringLiteral("audioTitle"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), QStringLiteral("Play audio"));
        QMetaObject::invokeMethod(item, "clicked");
        // Without an audio device the clip says so instead of playing in silence.
        const bool device = !QMediaDevices::audioOutputs().isEmpty();
        QCOMPARE(title->property("text").toString(), device ? QStringLiteral("Playing…") : QStringLiteral("Play audio"));
        auto *error = item->findChild<QQuickItem *>(QStringLiteral("audioError"));
        QVERIFY(error);
        QCOMPARE(error->isVisible(), !device);
        QCOMPARE(error->property("text").toString(), device ? QString() : AudioController::noDeviceMessage());
    } else if (shown == QLatin1String("mediaFailed")) {
        QStringList texts;
        for (QObject *label : item->children())
            texts << label->property("text").toString();
        QVERIFY(texts.contains(QStringLiteral("Couldn't load media")));
    }
    QTest::qWait(50);
    // The view is destroyed before the warnings are counted, with the event loop run before and
    // after, so that messages from late updates and from teardown are included.
    object.reset();
    QTest::qWait(20);
    for (const QQmlError &e : warnings)
        qWarning() << e.toString();
    QVERIFY(warnings.isEmpty());
}

// Supplies main() with the application object and event loop that the waits and pool results
// depend on. The .moc include below is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(Tst_questionmedia)
#include "tst_questionmedia.moc"
