/*
 * Checks how MediaAttachment::load turns a file into base64 data with a kind and an extension, and
 * which error text it gives when it refuses one. The tests run as separate slots but share one
 * temporary folder that lasts as long as the test object, so a file made by one slot is still
 * there for the next and names must not clash.
 */
#include "MediaAttachment.h"
#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestMediaAttachment : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns an empty path when the file can't be opened or resized. WriteOnly truncates, so a
    // name can be used again with another size.
    QString fileOfSize(const QString &name, qint64 size)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || !f.resize(size)) // sparse: cheap even when huge
            return QString();
        return path;
    }

private slots:
    void sizeLimit()
    {
        const auto exact = MediaAttachment::load(fileOfSize(QStringLiteral("exact.mp3"), MediaAttachment::MaxBytes));
        QVERIFY2(exact.ok(), exact.ok() ? "" : qPrintable(exact.error()));
        QCOMPARE(exact->kind, QStringLiteral("audio"));
        QCOMPARE(QByteArray::fromBase64(exact->data).size(), MediaAttachment::MaxBytes);

        // One byte over the limit tests the boundary; 4 GiB is 2^32, which would become 0 if the
        // size were cut to 32 bits.
        for (qint64 size : {MediaAttachment::MaxBytes + 1, qint64(4) << 30}) {
            const auto big = MediaAttachment::load(fileOfSize(QStringLiteral("big.mp4"), size));
            QVERIFY(!big.ok());
            QCOMPARE(big.error(), QStringLiteral("That file is too large. Keep clips under 10 MB."));
        }
    }

    void kindAndExtension()
    {
        const QString path = m_dir.filePath(QStringLiteral("Song.MP3"));
        QVERIFY(TestSupport::writeFile(path, QByteArray("\x01\x02\x03", 3)));
        const auto song = MediaAttachment::load(path);
        QVERIFY(song.ok());
        // The bytes 1, 2, 3 encode to the four characters AQID without padding, and the extension
        // comes out in lower case.
        QCOMPARE(*song, (QuestionMedia{"audio", "mp3", "AQID"}));
        QCOMPARE(MediaAttachment::estimatedBytes(*song), 3);

        const QString video = m_dir.filePath(QStringLiteral("clip.mp4"));
        QVERIFY(TestSupport::writeFile(video, "v"));
        QCOMPARE(MediaAttachment::load(video)->kind, QStringLiteral("video"));
    }

    void refusals()
    {
        const QString unsupported = QStringLiteral("That file isn't a supported audio or video format.");
        // Not an audio or video type: refused before any read, so even a missing file says so.
        for (const char *name : {"notes.txt", "photo.png", "noextension", "missing.doc"})
            QCOMPARE(MediaAttachment::load(m_dir.filePath(QString::fromLatin1(name))).error(), unsupported);

        const auto missing = MediaAttachment::load(m_dir.filePath(QStringLiteral("gone.mp3")));
        QVERIFY(!missing.ok());
        // The prefix is 25 characters long, so a longer message proves that a reason follows it.
        QVERIFY2(missing.error().startsWith(QStringLiteral("Couldn't read that file: "))
                     && missing.error().size() > 25,
                 qPrintable(missing.error()));

        // A device behind an audio name is not read without end.
        const QString link = m_dir.filePath(QStringLiteral("zero.wav"));
        // The device reports size 0 yet never ends, so a check of the reported size alone would
        // not stop the read.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), link));
        QVERIFY(MediaAttachment::load(link).error().startsWith(QStringLiteral("Couldn't read that file: ")));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("folder.mp3"))));
        QVERIFY(MediaAttachment::load(m_dir.filePath(QStringLiteral("folder.mp3")))
                    .error().startsWith(QStringLiteral("Couldn't read that file: ")));
    }
};

QTEST_MAIN(TestMediaAttachment)
#include "tst_mediaattachment.moc"
