/*
 * Offers the stored backdrop choice to the user interface and stores a picked photo without
 * blocking it. The getters keep no copy: each one works from Preferences, and a change of either
 * key is passed on as backgroundChanged(). saveImage() lets a worker thread write the file, then
 * selects it and reports the outcome back on the object's own thread, with m_storing admitting one
 * photo at a time. The preset model lists the swatches from the same table of presets and needs no
 * reset, as its rows do not change.
 */
#include "LibraryBackgroundState.h"

#include "LibraryBackground.h"
#include "Preferences.h"
#include "SettingsKeys.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <QStandardPaths>
#include <QUrlQuery>

namespace {
const QString backgroundKey = QString::fromLatin1(SettingsKeys::LibraryBackground);
const QString revKey = QString::fromLatin1(SettingsKeys::LibraryBackgroundRev);

QList<LibraryBackgroundPreset> swatchPresets()
{
    QList<LibraryBackgroundPreset> presets = LibraryBackground::allPresets();
    presets.removeAll(LibraryBackgroundPreset::custom);
    return presets;
}
} // namespace

LibraryBackgroundState::LibraryBackgroundState(QObject *parent) : QObject(parent), m_prefs(Preferences::shared())
{
    connect(&m_prefs, &Preferences::valueChanged, this, [this](const QString &key) {
        // Both keys matter: replacing one photo by another leaves the text at "custom" and changes
        // only the revision.
        if (key == backgroundKey || key == revKey)
            emit backgroundChanged();
    });
}

QString LibraryBackgroundState::raw() const
{
    // The text is not passed through current(), so an unknown value is returned as it stands while
    // the gradient and photo getters treat it as none.
    return m_prefs.text(backgroundKey);
}

qint64 LibraryBackgroundState::rev() const
{
    return m_prefs.integer(revKey);
}

bool LibraryBackgroundState::showsGradient() const
{
    // none and custom have no colours, so a non-empty list is what marks a gradient.
    return !LibraryBackground::colors(LibraryBackground::current(m_prefs)).isEmpty();
}

QColor LibraryBackgroundState::gradientStart() const
{
    const QList<QColor> colors = LibraryBackground::colors(LibraryBackground::current(m_prefs));
    return colors.isEmpty() ? QColor(Qt::transparent) : colors.first();
}

QColor LibraryBackgroundState::gradientEnd() const
{
    const QList<QColor> colors = LibraryBackground::colors(LibraryBackground::current(m_prefs));
    return colors.isEmpty() ? QColor(Qt::transparent) : colors.last();
}

bool LibraryBackgroundState::wantsLightText() const
{
    return LibraryBackground::wantsLightText(LibraryBackground::current(m_prefs));
}

bool LibraryBackgroundState::showsPhoto() const
{
    // The choice alone is not enough: if the file has been deleted, no photo is shown even though
    // "custom" is still stored.
    return LibraryBackground::current(m_prefs) == LibraryBackgroundPreset::custom
           && QFileInfo::exists(LibraryBackground::customImagePath());
}

QUrl LibraryBackgroundState::photoUrl() const
{
    if (!showsPhoto())
        return {};
    QUrl url = QUrl::fromLocalFile(LibraryBackground::customImagePath());
    // The path is the same for every photo, so an image cached by its URL would stay on screen.
    // Going from rev=4 to rev=5 makes it a different URL.
    url.setQuery(QStringLiteral("rev=%1").arg(rev()));
    return url;
}

QStringList LibraryBackgroundState::nameFilters()
{
    QStringList patterns;
    // Joined with spaces into one filter entry, for example "Pictures (*.jpg *.png)".
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(format));
    return {tr("Pictures (%1)").arg(patterns.join(u' ')), tr("All Files (*)")};
}

QUrl LibraryBackgroundState::pictureFolder()
{
    for (const QString &folder : QStandardPaths::standardLocations(QStandardPaths::PicturesLocation))
        if (QFileInfo(folder).isDir())
            return QUrl::fromLocalFile(folder);
    return QUrl::fromLocalFile(QDir::homePath());
}

void LibraryBackgroundState::setBackgroundPreset(const QString &raw)
{
    // Unknown text is dropped. "custom" is a preset too and passes, which selects the photo
    // already stored without raising the revision.
    if (LibraryBackground::presetFromRaw(raw))
        m_prefs.setText(backgroundKey, raw);
}

bool LibraryBackgroundState::saveImage(const QUrl &file)
{
    // The flag is set and cleared on this object's thread only, so it needs no lock. It also keeps
    // two workers started here from writing the same target at once.
    if (m_storing)
        return false;
    m_storing = true;
    emit storingChanged();
    // A camera's photo takes a second or more to decode: the window keeps turning, and only the choice is
    // stored here once the file is written.
    auto *watcher = new QFutureWatcher<Result<void>>(this);
    // Connected before setFuture(), so a job that ends at once is not missed. With this as the
    // context, the lambda runs on this object's thread, where the preferences and members may be
    // used, and it is dropped if the object is destroyed first.
    connect(watcher, &QFutureWatcher<Result<void>>::finished, this, [this, watcher] {
        watcher->deleteLater();
        const Result<void> saved = watcher->result();
        if (saved)
            LibraryBackground::selectPhoto(m_prefs);
        const QString error = saved ? QString() : saved.error();
        // A success makes the text empty, which also clears the message of an earlier failure; the
        // signal is sent only when the text differs.
        if (error != m_error) {
            m_error = error;
            emit errorMessageChanged();
        }
        // Cleared before photoStored() or photoFailed() goes out, so a handler of either may call
        // saveImage() again straight away. The selection and the error text are settled by then as
        // well.
        m_storing = false;
        emit storingChanged();
        if (saved)
            emit photoStored();
        else
            emit photoFailed();
    });
    // The worker gets its own copies of the two paths and touches neither this object nor the
    // preferences, so it can finish even if the object is gone. The target path is worked out
    // here, before the thread starts.
    watcher->setFuture(QtConcurrent::run([path = file.toLocalFile(), target = LibraryBackground::customImagePath()] {
        return LibraryBackground::writePhotoFile(path, target);
    }));
    return true;
}

void LibraryBackgroundState::clearError()
{
    if (!m_error.isEmpty()) {
        m_error.clear();
        emit errorMessageChanged();
    }
}

LibraryBackgroundPresetModel::LibraryBackgroundPresetModel(QObject *parent) : QAbstractListModel(parent) {}

int LibraryBackgroundPresetModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: rows exist only under the invalid root index, and an item has no children.
    return parent.isValid() ? 0 : int(swatchPresets().size());
}

QVariant LibraryBackgroundPresetModel::data(const QModelIndex &index, int role) const
{
    // Rejects an invalid index, one of another model and a row past the end, so at() below stays
    // in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const LibraryBackgroundPreset preset = swatchPresets().at(index.row());
    const QList<QColor> colors = LibraryBackground::colors(preset);
    switch (role) {
    case RawRole: return LibraryBackground::rawValue(preset);
    case NameRole:
    case Qt::DisplayRole: return LibraryBackground::displayName(preset);
    case StartColorRole: return colors.isEmpty() ? QColor(Qt::transparent) : colors.first();
    case EndColorRole: return colors.isEmpty() ? QColor(Qt::transparent) : colors.last();
    case IsNoneRole: return preset == LibraryBackgroundPreset::none;
    }
    return {};
}

QHash<int, QByteArray> LibraryBackgroundPresetModel::roleNames() const
{
    return {{RawRole, "raw"}, {NameRole, "name"}, {StartColorRole, "startColor"}, {EndColorRole, "endColor"},
            {IsNoneRole, "isNone"}};
}

#include "moc_LibraryBackgroundState.cpp"
