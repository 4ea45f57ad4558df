/*
 * Holds the rules for the library backdrop: the preset table, the gradient colours, the choice
 * between light and dark text, and the storing of a photo. A photo goes from a QImageReader
 * through decode(), which applies the size limits, and writePhoto(), which shrinks and flattens it
 * and writes the JPEG. Only after that may selectPhoto() touch the preferences, so a stored choice
 * of "custom" follows a finished file. saveImage() and saveImageFile() do both steps in one call,
 * while writePhotoFile() stops before the preferences so that it can run on another thread.
 */
#include "LibraryBackground.h"

#include "AppPaths.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "SettingsKeys.h"
#include "WriteError.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace LibraryBackground {

namespace {
const QString backgroundKey = QString::fromLatin1(SettingsKeys::LibraryBackground);
const QString revKey = QString::fromLatin1(SettingsKeys::LibraryBackgroundRev);

QString tr(const char *text)
{
    return QCoreApplication::translate("LibraryBackground", text);
}

struct PresetInfo
{
    LibraryBackgroundPreset preset;
    const char *raw;
    const char *name;
};
// infoOf() uses the enum value as the index, so the rows must keep the order of
// LibraryBackgroundPreset; a new preset needs its row at the same position. The same order is what
// allPresets() returns.
constexpr PresetInfo presets[] = {
    {LibraryBackgroundPreset::none, "none", QT_TRANSLATE_NOOP("LibraryBackground", "None")},
    {LibraryBackgroundPreset::sunset, "sunset", QT_TRANSLATE_NOOP("LibraryBackground", "Sunset")},
    {LibraryBackgroundPreset::ocean, "ocean", QT_TRANSLATE_NOOP("LibraryBackground", "Ocean")},
    {LibraryBackgroundPreset::forest, "forest", QT_TRANSLATE_NOOP("LibraryBackground", "Forest")},
    {LibraryBackgroundPreset::grape, "grape", QT_TRANSLATE_NOOP("LibraryBackground", "Grape")},
    {LibraryBackgroundPreset::midnight, "midnight", QT_TRANSLATE_NOOP("LibraryBackground", "Midnight")},
    {LibraryBackgroundPreset::custom, "custom", QT_TRANSLATE_NOOP("LibraryBackground", "Photo")},
};

const PresetInfo &infoOf(LibraryBackgroundPreset preset)
{
    return presets[int(preset)];
}

// Memory the decoder may use for one picture, in megabytes (a 100-megapixel RGBA image is 400 MB).
constexpr int DecodeLimitMb = 512;

Result<QImage> decode(QImageReader &reader)
{
    // read() then applies the orientation stored in the picture, so a photo taken upright is
    // stored upright. size() below still reports the sides before that turn.
    reader.setAutoTransform(true);
    // This limit is static in QImageReader and so holds for the other readers in the process too.
    // A picture that needs more memory makes read() return a null image.
    reader.setAllocationLimit(DecodeLimitMb);
    // Comes from the header, before any pixel is decoded. A format that cannot tell its size gives
    // an invalid one; the pixel checks are then skipped and only the allocation limit still
    // applies.
    const QSize declared = reader.size();
    // JPEG decodes straight to an eighth, a quarter or half of the size, so a camera's 100-megapixel photo
    // costs about what its stored size does, in memory and in time; other formats go through every pixel.
    const bool scalesWhileDecoding = reader.format() == "jpeg";
    const qint64 maxPixels = scalesWhileDecoding ? MaxScaledSourcePixels : MaxSourcePixels;
    // The product is taken in 64 bits because it can exceed an int. A 12000 x 9000 picture has
    // 108,000,000 pixels: refused as a PNG, accepted as a JPEG.
    if (declared.isValid() && qint64(declared.width()) * declared.height() > maxPixels)
        return Failure{tr("This picture is too large to use as a background.")};
    // An 8000 x 6000 JPEG is asked for at 1600 x 1200 right away, so the full picture is not held
    // in memory.
    if (declared.isValid() && scalesWhileDecoding && targetSize(declared) != declared)
        reader.setScaledSize(targetSize(declared));
    QImage image = reader.read();
    if (image.isNull()) {
        // Hitting the allocation limit is reported with the same error as damaged data, so the
        // declared size decides which message fits. At 4 bytes per pixel, 512 MB is passed above
        // 134,217,728 pixels, which only a JPEG can reach here, since other formats were stopped
        // at 100 million.
        if (declared.isValid() && reader.error() == QImageReader::InvalidDataError
            && qint64(declared.width()) * declared.height() * 4 > qint64(DecodeLimitMb) * 1024 * 1024)
            return Failure{tr("This picture is too large to use as a background.")};
        return Failure{tr("This file could not be read as a picture.")};
    }
    return image;
}

Result<void> writePhoto(QImageReader &reader, const QString &target)
{
    Result<QImage> decoded = decode(reader);
    if (!decoded)
        return decoded.failure();
    const QImage &source = *decoded;
    // Works on the decoded image, since formats other than JPEG arrive at full size and an unknown
    // size could not be scaled earlier. A JPEG already brought to 1600 x 1200, or turned to 1200 x
    // 1600, gets its own size back and is not scaled twice.
    const QSize size = targetSize(source.size());
    const QImage scaled = size == source.size()
                              ? source
                              : source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // JPEG has no alpha: transparent parts go white rather than black.
    QImage opaque(scaled.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    {
        // The block ends the painter before the image is handed to the writer.
        QPainter painter(&opaque);
        painter.drawImage(0, 0, scaled);
    }

    if (const Result<QString> cleared = FilePaths::clearForWrite(target); !cleared)
        return cleared.failure();
    // QSaveFile collects the data in a temporary file and replaces the target at the commit, so a
    // reader of the target does not meet a half-written JPEG.
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return Failure{tr("The background photo could not be saved: %1").arg(MessageText::oneLine(file.errorString()))};
    QImageWriter writer(&file, "jpeg");
    writer.setQuality(85);
    if (!writer.write(opaque)) {
        // Gives up the temporary file, so what was encoded so far does not reach the target.
        file.cancelWriting();
        return Failure{tr("The background photo could not be saved: %1").arg(MessageText::oneLine(writer.errorString()))};
    }
    if (!WriteError::commitWhole(file))
        return Failure{tr("The background photo could not be saved: %1").arg(MessageText::oneLine(file.errorString()))};
    return {};
}

Result<void> store(QImageReader &reader, Preferences &prefs, const QString &target)
{
    Result<void> written = writePhoto(reader, target);
    if (written)
        selectPhoto(prefs);
    return written;
}
} // namespace

std::optional<LibraryBackgroundPreset> presetFromRaw(const QString &raw)
{
    // The comparison is exact and case-sensitive: "ocean" is found, "Ocean" gives nullopt.
    for (const PresetInfo &info : presets)
        if (raw == QLatin1String(info.raw))
            return info.preset;
    return std::nullopt;
}

QString rawValue(LibraryBackgroundPreset preset)
{
    return QString::fromLatin1(infoOf(preset).raw);
}

QString displayName(LibraryBackgroundPreset preset)
{
    // The table holds untranslated source texts that are only marked for translation; looking them
    // up at each call follows the language in use at that moment.
    return tr(infoOf(preset).name);
}

QList<LibraryBackgroundPreset> allPresets()
{
    QList<LibraryBackgroundPreset> all;
    for (const PresetInfo &info : presets)
        all.append(info.preset);
    return all;
}

QList<QColor> colors(LibraryBackgroundPreset preset)
{
    // The platform's standard colours (light appearance).
    switch (preset) {
    case LibraryBackgroundPreset::sunset: return {QColor(255, 149, 0), QColor(255, 45, 85)};
    case LibraryBackgroundPreset::ocean: return {QColor(50, 173, 230), QColor(0, 122, 255)};
    case LibraryBackgroundPreset::forest: return {QColor(52, 199, 89), QColor(0, 199, 190)};
    case LibraryBackgroundPreset::grape: return {QColor(175, 82, 222), QColor(88, 86, 214)};
    case LibraryBackgroundPreset::midnight: return {QColor::fromRgbF(0.05f, 0.05f, 0.2f), QColor(0, 0, 0)};
    case LibraryBackgroundPreset::none:
    case LibraryBackgroundPreset::custom: return {};
    }
    return {};
}

bool wantsLightText(LibraryBackgroundPreset preset)
{
    const QList<QColor> stops = colors(preset);
    if (stops.isEmpty())
        return false;
    // The backdrop is drawn at 85% over the light page (#f4f4f7); WCAG relative luminance of the mix.
    const auto linear = [](double channel) {
        // Undoes the sRGB transfer curve, because luminance weights apply to linear light and not
        // to stored channel values.
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const double page = 0xf4 / 255.0;
    const double pageBlue = 0xf7 / 255.0;
    double luminance = 0;
    for (const QColor &c : stops) {
        const double r = 0.85 * c.redF() + 0.15 * page;
        const double g = 0.85 * c.greenF() + 0.15 * page;
        const double b = 0.85 * c.blueF() + 0.15 * pageBlue;
        luminance += 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
    }
    // The mean of the stops stands for the whole gradient.
    luminance /= double(stops.size());
    // Compares the contrast ratio to white with the ratio to black; they are equal at a luminance
    // of about 0.179. Midnight averages about 0.025 and gets light text, while Grape averages
    // about 0.23 and keeps dark text.
    return (1.0 + 0.05) / (luminance + 0.05) > (luminance + 0.05) / (0.0 + 0.05);
}

LibraryBackgroundPreset current(const Preferences &prefs)
{
    return presetFromRaw(prefs.text(backgroundKey)).value_or(LibraryBackgroundPreset::none);
}

QString customImagePath()
{
    const QString folder = AppPaths::dataFolder();
    QDir().mkpath(folder);
    return QDir(folder).filePath(QStringLiteral("LibraryBackground.jpg"));
}

QSize targetSize(QSize source)
{
    const int longest = std::max(source.width(), source.height());
    if (longest <= MaxPhotoSide)
        return source;
    // Both sides shrink by one factor: 4000 x 3000 gives 0.4 and so 1600 x 1200. The lower bound
    // of 1 matters for very thin pictures: 10000 x 2 gives 0.16, and the short side of 0.32 would
    // round to an empty image.
    const double scale = double(MaxPhotoSide) / longest;
    return QSize(std::max(1, int(std::lround(source.width() * scale))),
                 std::max(1, int(std::lround(source.height() * scale))));
}

Result<void> saveImage(const QByteArray &bytes, Preferences &prefs, const QString &target)
{
    // QBuffer needs a non-const array. The array and the buffer are declared before the reader
    // because it reads from them until store() returns.
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return store(reader, prefs, target);
}

Result<void> saveImageFile(const QString &path, Preferences &prefs, const QString &target)
{
    Result<void> written = writePhotoFile(path, target);
    if (written)
        selectPhoto(prefs);
    return written;
}

Result<void> writePhotoFile(const QString &path, const QString &target)
{
    // Checked first so that a missing file gets its own message instead of the one for an
    // unreadable picture.
    if (!QFile::exists(path))
        return Failure{tr("The picture %1 could not be found.").arg(MessageText::quoted(path))};
    QImageReader reader(path);
    return writePhoto(reader, target);
}

void selectPhoto(Preferences &prefs)
{
    // The revision goes up before the choice is written, so whoever reacts to "custom" already
    // reads the new number. When a photo was selected before, the text stays "custom" and the
    // revision is the only value that differs.
    prefs.setInt(revKey, prefs.integer(revKey) + 1);
    prefs.setText(backgroundKey, rawValue(LibraryBackgroundPreset::custom));
}

} // namespace LibraryBackground
