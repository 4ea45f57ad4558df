#pragma once

#include <QObject>
#include <QString>

class Preferences;

// Which of the library's controls show in which mode: the toolbar's buttons (the simple mode keeps only the
// settings button; the newer layout puts the stats into the "…" menu) and the column's rows below the content.
// Read from the preferences at every use; changed() follows the mode and the flags.
class LibraryToolbar : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString settingsSymbol READ settingsSymbol CONSTANT)
    Q_PROPERTY(bool toolbarReduced READ toolbarReduced NOTIFY changed)
    Q_PROPERTY(bool showReloadButton READ showReloadButton NOTIFY changed)
    Q_PROPERTY(bool showStatsButton READ showStatsButton NOTIFY changed)
    Q_PROPERTY(bool showImportButton READ showImportButton NOTIFY changed)
    // The column's rows below the content: "Refresh" and "File Picker" (never in the simple mode, which shows
    // the content alone). "Scan Document" needs a camera scanning service this platform does not have.
    Q_PROPERTY(bool showsRefreshButton READ showsRefreshButton NOTIFY changed)
    Q_PROPERTY(bool showsFilePicker READ showsFilePicker NOTIFY changed)

public:
    explicit LibraryToolbar(Preferences &prefs, QObject *parent = nullptr);

    QString settingsSymbol() const { return QStringLiteral("gearshape.fill"); }
    bool toolbarReduced() const;
    bool showReloadButton() const;
    bool showStatsButton() const;
    bool showImportButton() const;
    bool showsRefreshButton() const;
    bool showsFilePicker() const;

signals:
    void changed();

private:
    bool flag(const char *key) const;
    void onPreferenceChanged(const QString &key);

    Preferences &m_prefs;
};
