#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class Preferences;

// What a backdrop shows, following "libraryBackground" and "libraryBackgroundRev" in every window, and the
// photo button's store step.
class LibraryBackgroundState : public QObject
{
    Q_OBJECT
    // The stored raw value, as written (the swatches compare it exactly).
    Q_PROPERTY(QString raw READ raw NOTIFY backgroundChanged)
    Q_PROPERTY(qint64 rev READ rev NOTIFY backgroundChanged)
    // A gradient preset is chosen: its two colours (top-leading, bottom-trailing).
    Q_PROPERTY(bool showsGradient READ showsGradient NOTIFY backgroundChanged)
    Q_PROPERTY(QColor gradientStart READ gradientStart NOTIFY backgroundChanged)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd NOTIFY backgroundChanged)
    // The chosen gradient is dark ("Midnight"): what is drawn on it takes the dark theme's colours.
    Q_PROPERTY(bool wantsLightText READ wantsLightText NOTIFY backgroundChanged)
    // The photo is chosen: its file, with the revision in the query so an open backdrop loads the new one.
    Q_PROPERTY(bool showsPhoto READ showsPhoto NOTIFY backgroundChanged)
    Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY backgroundChanged)
    // Where the photo dialog starts: the user's Pictures folder, or home without one.
    Q_PROPERTY(QUrl pictureFolder READ pictureFolder CONSTANT)
    // The photo dialog's filter: every picture format this build reads.
    Q_PROPERTY(QStringList nameFilters READ nameFilters CONSTANT)
    // The last store's failure, empty after a success.
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    // A picked photo is being decoded and stored on a worker thread.
    Q_PROPERTY(bool storing READ storing NOTIFY storingChanged)

public:
    explicit LibraryBackgroundState(QObject *parent = nullptr);

    QString raw() const;
    qint64 rev() const;
    bool showsGradient() const;
    QColor gradientStart() const;
    QColor gradientEnd() const;
    bool wantsLightText() const;
    bool showsPhoto() const;
    QUrl photoUrl() const;
    QString errorMessage() const { return m_error; }
    bool storing() const { return m_storing; }
    static QStringList nameFilters();
    static QUrl pictureFolder();

    // A swatch: stores the preset's raw value, the revision stays.
    Q_INVOKABLE void setBackgroundPreset(const QString &raw);
    // The photo button: decodes, scales and stores the picked picture on a worker thread, then selects it;
    // false when a photo is still being stored. On failure photoFailed follows, with errorMessage set.
    Q_INVOKABLE bool saveImage(const QUrl &file);
    Q_INVOKABLE void clearError();

signals:
    void backgroundChanged();
    void errorMessageChanged();
    void storingChanged();
    // saveImage ended: stored and selected, or not (errorMessage says why).
    void photoStored();
    void photoFailed();

private:
    Preferences &m_prefs;
    QString m_error;
    bool m_storing = false;
};

// The settings swatches: every preset but the photo, with its name and colours.
class LibraryBackgroundPresetModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { RawRole = Qt::UserRole + 1, NameRole, StartColorRole, EndColorRole, IsNoneRole };
    explicit LibraryBackgroundPresetModel(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
};
