#pragma once

#include "Preferences.h"
#include "Result.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

// The backdrop behind the library: a gradient preset, or one photo stored as "LibraryBackground.jpg" in the
// application's data folder. The choice is "libraryBackground" (a preset's raw value) and
// "libraryBackgroundRev" (raised for every new photo, since the file name never changes).
enum class LibraryBackgroundPreset { none, sunset, ocean, forest, grape, midnight, custom };

namespace LibraryBackground {

// Exact raw values; anything else is no preset.
std::optional<LibraryBackgroundPreset> presetFromRaw(const QString &raw);
QString rawValue(LibraryBackgroundPreset preset);
QString displayName(LibraryBackgroundPreset preset);
// Every preset in order, custom last.
QList<LibraryBackgroundPreset> allPresets();
// The gradient from the top-leading to the bottom-trailing corner; empty for none and custom.
QList<QColor> colors(LibraryBackgroundPreset preset);

// The gradient is dark enough that text and icons on it must be light (the dark theme's colours): it holds
// more contrast to white than to black, drawn as the backdrop draws it over the light page. A photo is no
// gradient and stays false.
bool wantsLightText(LibraryBackgroundPreset preset);

// The stored choice; a text that is no preset counts as none.
LibraryBackgroundPreset current(const Preferences &prefs = Preferences::shared());

// Where the photo lives; creates the folder when missing.
QString customImagePath();

// The largest side a stored photo keeps; smaller photos are never enlarged.
inline constexpr int MaxPhotoSide = 1600;
// Pictures with more pixels than this are refused before they are decoded.
inline constexpr qint64 MaxSourcePixels = 100'000'000;
// The same for JPEG, which is decoded straight to a fraction of its size.
inline constexpr qint64 MaxScaledSourcePixels = 1'000'000'000;
QSize targetSize(QSize source);

// Decodes the picture (within the limits above), scales it, writes it as JPEG through a QSaveFile and only
// then raises "libraryBackgroundRev" and selects "custom". On failure nothing changes and the message says
// why.
Result<void> saveImage(const QByteArray &bytes, Preferences &prefs = Preferences::shared(),
                       const QString &target = customImagePath());
Result<void> saveImageFile(const QString &path, Preferences &prefs = Preferences::shared(),
                           const QString &target = customImagePath());
// saveImageFile in two steps: the file alone (safe on a worker thread), then the choice that selects it.
Result<void> writePhotoFile(const QString &path, const QString &target);
void selectPhoto(Preferences &prefs = Preferences::shared());

} // namespace LibraryBackground
