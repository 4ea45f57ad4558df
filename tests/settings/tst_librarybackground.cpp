/*
 * Tests choosing and storing a library backdrop, using pictures built in memory and headers
 * patched to claim sizes they do not have. Some tests hand bytes straight to the saving function
 * with a target path in a temporary directory and read back the file, the choice and the revision
 * number. Others go through the state object, which takes a file URL, finishes later through the
 * event loop and reports by signal. Both routes share one preferences object, so it is cleared
 * before each test and each data row; the expected revision numbers depend on that.
 */
#include "LibraryBackground.h"
#include "LibraryBackgroundState.h"
#include "ModelTester.h"
#include "Preferences.h"
#include "TestSupport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The backdrop presets and the photo store: scaled JPEG through a save file, the choice raised only after
// the file is written, and pictures that cannot be used leaving everything as it was.
class TstLibraryBackground : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole run, so files written by one test are still there in the next
    // unless they are removed.
    QTemporaryDir m_dir;
    static Preferences &prefs() { return Preferences::shared(); }
    QString target() const { return m_dir.filePath(QStringLiteral("LibraryBackground.jpg")); }

    // A single flat colour compresses to very little, so even the 4000 x 3000 source stays a small
    // byte array.
    static QByteArray png(int width, int height)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return bytes;
    }

    // The CRC that PNG chunks carry, worked out bit by bit: the register starts as all ones and is
    // inverted at the end. 0u - (crc & 1) is all ones when the low bit is set and zero otherwise,
    // so the polynomial is mixed in only for a set bit, without a branch.
    static quint32 crc32(const QByteArray &data)
    {
        quint32 crc = 0xffffffff;
        for (char byte : data) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320 & (0u - (crc & 1)));
        }
        return ~crc;
    }

    // A PNG whose header claims width x height, with no real pixel data behind it.
    static QByteArray pngHeaderClaiming(quint32 width, quint32 height)
    {
        QByteArray bytes = png(2, 2);
        // IHDR's width and height follow the 8-byte signature, the chunk length and "IHDR".
        for (int i = 0; i < 4; ++i) {
            // Big-endian, highest byte first: 30000 is 0x7530, so the four bytes become 00 00 75
            // 30.
            bytes[16 + i] = char((width >> (24 - 8 * i)) & 0xff);
            bytes[20 + i] = char((height >> (24 - 8 * i)) & 0xff);
        }
        // The checksum covers bytes 12 to 28, not the length before them, and is stored at 29 to
        // 32. It has to be renewed after the size is changed, or a decoder could reject the file
        // as damaged before its size matters.
        const quint32 crc = crc32(bytes.mid(12, 17)); // "IHDR" and its 13 bytes
        for (int i = 0; i < 4; ++i)
            bytes[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
        return bytes;
    }

    // A JPEG whose frame header claims width x height over the pixels of a small one: the decoder fills
    // the rest, so a camera-sized photo costs no camera-sized file.
    static QByteArray jpegClaiming(quint16 width, quint16 height)
    {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPEG");
        // Looks for the baseline frame marker. If the encoder wrote none, the result is empty, and
        // the camera test checks for that before using it.
        const qsizetype sof = bytes.indexOf(QByteArray("\xff\xc0", 2));
        if (sof < 0)
            return {};
        // Marker, length (2), precision (1), then height and width, big-endian.
        bytes[sof + 5] = char(height >> 8);
        // With 11648 x 8736, height 0x2220 is written as 22 20 and width 0x2D80 as 2D 80.
        bytes[sof + 6] = char(height & 0xff);
        bytes[sof + 7] = char(width >> 8);
        bytes[sof + 8] = char(width & 0xff);
        return bytes;
    }

private slots:
    // Qt Test runs this before every test function and every data row, so each starts with no
    // choice, no revision and no stored file at the target.
    void init()
    {
        TestSupport::clearPreferences(prefs());
        QFile::remove(target());
    }

    void presets()
    {
        QStringList names;
        for (LibraryBackgroundPreset preset : LibraryBackground::allPresets())
            names << LibraryBackground::rawValue(preset) + u'=' + LibraryBackground::displayName(preset);
        // Pins the order as well as the names. The left-hand words are what the preference stores,
        // so changing one would orphan choices already saved.
        QCOMPARE(names.join(u' '), QStringLiteral("none=None sunset=Sunset ocean=Ocean forest=Forest grape=Grape "
                                                  "midnight=Midnight custom=Photo"));
        // Raw values match case: "Sunset" is the display name, "sunset" the stored one.
        QVERIFY(!LibraryBackground::presetFromRaw(QStringLiteral("Sunset")));
        QCOMPARE(LibraryBackground::colors(LibraryBackgroundPreset::midnight).first(),
                 QColor::fromRgbF(0.05f, 0.05f, 0.2f));
        QVERIFY(LibraryBackground::colors(LibraryBackgroundPreset::custom).isEmpty());

        // The swatches: every preset but the photo.
        LibraryBackgroundPresetModel swatches;
        checkModel(&swatches);
        QStringList raws;
        for (int row = 0; row < swatches.rowCount(); ++row)
            raws << swatches.index(row).data(LibraryBackgroundPresetModel::RawRole).toString();
        QCOMPARE(raws.join(u' '), QStringLiteral("none sunset ocean forest grape midnight"));

        LibraryBackgroundState state;
        // An unknown stored value shows neither a gradient nor a photo. The state was built before
        // this write, so it has to pick up later changes to the preferences.
        prefs().setText(QStringLiteral("libraryBackground"), QStringLiteral("Sunset"));
        QVERIFY(!state.showsGradient());
        QVERIFY(!state.showsPhoto());
        state.setBackgroundPreset(QStringLiteral("ocean"));
        QVERIFY(state.showsGradient());
        QCOMPARE(prefs().intValue(QStringLiteral("libraryBackgroundRev")), std::nullopt); // the revision stays
        // With the photo chosen but no file, nothing is drawn.
        prefs().setText(QStringLiteral("libraryBackground"), QStringLiteral("custom"));
        QFile::remove(LibraryBackground::customImagePath());
        QVERIFY(!state.showsPhoto());
        QVERIFY(state.photoUrl().isEmpty());
    }

    // The longer side is brought down to 1600 and the other follows in proportion; smaller
    // pictures are not enlarged. For 10000 x 2 the factor is 0.16, which makes the height 0.32,
    // and the result is held at 1 so the picture never loses a dimension.
    void targetSizes_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("target");
        QTest::newRow("landscape") << QSize(4000, 3000) << QSize(1600, 1200);
        QTest::newRow("portrait") << QSize(3000, 4000) << QSize(1200, 1600);
        QTest::newRow("small") << QSize(800, 600) << QSize(800, 600);
        QTest::newRow("exact") << QSize(1600, 1600) << QSize(1600, 1600);
        QTest::newRow("thin") << QSize(10000, 2) << QSize(1600, 1);
    }
    void targetSizes()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, target);
        QCOMPARE(LibraryBackground::targetSize(source), target);
    }

    void storesScaledJpeg_data()
    {
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QSize>("stored");
        QTest::newRow("big") << QSize(4000, 3000) << QSize(1600, 1200);
        QTest::newRow("small") << QSize(800, 600) << QSize(800, 600);
    }
    void storesScaledJpeg()
    {
        QFETCH(QSize, source);
        QFETCH(QSize, stored);
        prefs().setText(QStringLiteral("libraryBackground"), QStringLiteral("sunset"));
        // Starting from 4 shows that the save adds one to the existing revision, giving 5, rather
        // than setting a fixed number.
        prefs().setInt(QStringLiteral("libraryBackgroundRev"), 4);
        const Result<void> saved = LibraryBackground::saveImage(png(source.width(), source.height()), prefs(), target());
        QVERIFY_OK(saved);

        QImageReader reader(target());
        QCOMPARE(reader.format(), QByteArray("jpeg"));
        QCOMPARE(reader.size(), stored);
        QCOMPARE(prefs().intValue(QStringLiteral("libraryBackgroundRev")), 5);
        QCOMPARE(prefs().textValue(QStringLiteral("libraryBackground")), QStringLiteral("custom"));

        // ImageMagick judges the file on its own, where it is installed.
        const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
        if (!identify.isEmpty()) {
            QProcess process;
            // Prints format, size and estimated quality, so the comparison also pins the JPEG
            // quality at 85.
            process.start(identify, {QStringLiteral("-format"), QStringLiteral("%m %wx%h %Q"), target()});
            QVERIFY(process.waitForFinished());
            QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()).trimmed(),
                     QStringLiteral("JPEG %1x%2 85").arg(stored.width()).arg(stored.height()));
        }
    }

    void unusablePicturesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("not a picture") << QByteArray("this is not an image") << "could not be read as a picture";
        // The first 60 bytes still hold the signature and the whole 33-byte header part, so the
        // size can be read and the failure has to come from the missing pixels.
        QTest::newRow("cut off PNG") << png(300, 200).left(60) << "could not be read as a picture";
        QTest::newRow("declares 30000 x 30000") << pngHeaderClaiming(30000, 30000) << "too large";
        // 60000 x 2000 is 120 million pixels and is refused, while the camera test's 11648 x 8736,
        // about 102 million, must be accepted. A changed limit has to keep both true.
        QTest::newRow("declares 60000 x 2000") << pngHeaderClaiming(60000, 2000) << "too large";
        QTest::newRow("JPEG declares 65000 x 65000") << jpegClaiming(65000, 65000) << "too large";
    }
    void unusablePicturesChangeNothing()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        // An earlier photo and choice stay as they were.
        QVERIFY(LibraryBackground::saveImage(png(100, 50), prefs(), target()).ok());
        // The good save has just set the choice to "custom". Moving it to "forest" makes it
        // visible if the failing save touches the choice.
        prefs().setText(QStringLiteral("libraryBackground"), QStringLiteral("forest"));
        const QByteArray before = [this] { QFile f(target()); f.open(QIODevice::ReadOnly); return f.readAll(); }();

        const Result<void> saved = LibraryBackground::saveImage(bytes, prefs(), target());
        QVERIFY(!saved.ok());
        QVERIFY2(saved.error().contains(message), qPrintable(saved.error()));
        // The first save took the revision from unset to 1; a failing save that still counted
        // would leave 2.
        QCOMPARE(prefs().intValue(QStringLiteral("libraryBackgroundRev")), 1);
        QCOMPARE(prefs().textValue(QStringLiteral("libraryBackground")), QStringLiteral("forest"));
        QFile after(target());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), before);
    }

    // The picture is good but the target's folders do not exist, so only the writing can fail. The
    // revision must stay absent altogether, not merely unchanged in value.
    void unwritableTargetChangesNothing()
    {
        prefs().setText(QStringLiteral("libraryBackground"), QStringLiteral("grape"));
        const Result<void> saved = LibraryBackground::saveImage(png(40, 40), prefs(),
                                                                m_dir.filePath(QStringLiteral("missing/dir/x.jpg")));
        QVERIFY(!saved.ok());
        QVERIFY(saved.error().startsWith(QStringLiteral("The background photo could not be saved")));
        QCOMPARE(prefs().textValue(QStringLiteral("libraryBackground")), QStringLiteral("grape"));
        QVERIFY(!prefs().contains(QStringLiteral("libraryBackgroundRev")));
    }

    void stateStoresPickedFile()
    {
        const QString source = m_dir.filePath(QStringLiteral("picked.png"));
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png(64, 32));
        // Closing flushes the picture to disk before the state is asked to read it.
        file.close();
        LibraryBackgroundState state;
        QSignalSpy failed(&state, &LibraryBackgroundState::photoFailed);
        QVERIFY(state.saveImage(QUrl::fromLocalFile(source)));
        // Storing has begun but not finished here; the QTRY check below runs the event loop until
        // it has.
        QVERIFY(state.storing());
        QVERIFY(!state.saveImage(QUrl::fromLocalFile(source))); // one photo at a time
        QTRY_VERIFY(!state.storing());
        QVERIFY(state.showsPhoto());
        // The revision is part of the URL, so a new photo at the same path gets a different URL.
        QCOMPARE(state.photoUrl().query(), QStringLiteral("rev=1"));
        // A missing file is still accepted by the call; the failure arrives later through the
        // signal, and the revision stays at 1.
        QVERIFY(state.saveImage(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("gone.png")))));
        QTRY_COMPARE(failed.count(), 1);
        QVERIFY(state.errorMessage().contains(QStringLiteral("could not be found")));
        QCOMPARE(state.rev(), 1);
    }

    // A camera's 100-megapixel photo (11648 x 8736) is used: decoded at the stored size on a worker while
    // the GUI thread keeps turning.
    void cameraPhotoIsStoredBesideTheWindow()
    {
        const QString source = m_dir.filePath(QStringLiteral("camera.jpg"));
        const QByteArray bytes = jpegClaiming(11648, 8736);
        QVERIFY(!bytes.isEmpty());
        QVERIFY(TestSupport::writeFile(source, bytes));
        // Confirms that the patched header is what a reader sees, so the test really presents a
        // camera-sized picture.
        QCOMPARE(QImageReader(source).size(), QSize(11648, 8736));
        LibraryBackgroundState state;
        int ticks = 0;
        QTimer timer;
        timer.setInterval(0);
        // A zero-interval timer fires whenever the event loop is free, and only ticks during
        // storing are counted. If storing blocked this thread, the count would stay at 0.
        connect(&timer, &QTimer::timeout, [&] { ticks += state.storing() ? 1 : 0; });
        timer.start();
        QSignalSpy stored(&state, &LibraryBackgroundState::photoStored);
        QVERIFY(state.saveImage(QUrl::fromLocalFile(source)));
        // Decoding this many pixels can outlast the default five-second wait, hence 30 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!state.storing(), 30000);
        QVERIFY2(state.errorMessage().isEmpty(), qPrintable(state.errorMessage()));
        QCOMPARE(stored.count(), 1);
        QVERIFY(ticks > 0);
        // 11648 x 8736 is exactly 4:3, so a longer side of 1600 gives 1200.
        QCOMPARE(QImageReader(LibraryBackground::customImagePath()).size(), QSize(1600, 1200));
    }
};

// Supplies main() with an application object, which the timers and the event loop waits need. The
// moc file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstLibraryBackground)
#include "tst_librarybackground.moc"
