#pragma once

#include "Result.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QReadWriteLock>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

// Typed key/value store behind every setting of the application. Values keep their type (a stored
// integer is not a double or a text), reads come from memory, and a save of the changes starts at the end of
// the current event-loop turn (written there, or on a worker with setSavesInBackground) and on quit, through
// QSaveFile. Another process may write the
// same file: a save re-reads a file it did not write last, keeps the other's keys, puts its own changed
// keys over them (under a lock file) and takes the other's values in. Safe to use from any thread;
// valueChanged and revisionChanged are emitted on the store's own thread (queued when the change comes
// from another thread), so QML bindings and windows are never touched from a worker.
class Preferences : public QObject
{
    Q_OBJECT
    // Bumped on every change, so a QML binding that reads it re-evaluates: `prefs.revision, prefs.text(...)`.
    Q_PROPERTY(int revision READ revision NOTIFY revisionChanged)
    // Why the last save failed; empty once a save works again.
    Q_PROPERTY(QString saveError READ lastSaveError NOTIFY saveErrorChanged)

public:
    enum class Type { None, Bool, Int, Double, Text, TextList, Bytes };
    Q_ENUM(Type)

    static constexpr const char *SuiteName = "group.ulv.Lumoret-Kesk";
    // The largest file read: the statistics and attempt logs kept here stay far below it.
    static constexpr qint64 MaxFileBytes = 64LL * 1024 * 1024;

    // The standard store: "preferences.json" under the application config folder.
    static Preferences &shared();
    // The suite shared with widgets: "<name>.json" in the application data folder.
    static Preferences &suite(const QString &name = QString::fromLatin1(SuiteName));

    // A store backed by one file; tests make their own.
    explicit Preferences(const QString &filePath, QObject *parent = nullptr);
    ~Preferences() override; // writes pending changes

    QString filePath() const;
    // Non-empty when the file on disk could not be read: the sentence saying why and what became of it (moved
    // aside to setAsidePath(), or left where it is and not written over).
    QString loadError() const;
    QString setAsidePath() const;

    bool contains(const QString &key) const; // a value of any type
    // Copies the value of key, which could not be read, under a free key of its own ("KEY.unreadable", then
    // "KEY.unreadable.2"…) before a write replaces it; returns that key.
    QString keepAside(const QString &key);
    Type typeOf(const QString &key) const;
    QStringList keys() const;

    // The stored value: absent when the key is missing or holds another type. For a reader to whom nothing
    // stored means something of its own (a key without a default in the table, or "never written").
    std::optional<bool> boolValue(const QString &key) const;
    std::optional<qint64> intValue(const QString &key) const;
    std::optional<double> doubleValue(const QString &key) const;
    std::optional<QString> textValue(const QString &key) const;
    std::optional<QStringList> textListValue(const QString &key) const;
    std::optional<QByteArray> bytesValue(const QString &key) const;

    // The stored value, else the key table's default for the key (a family's for a key of one; see
    // PreferenceKeys.h). A caller cannot pass a default of its own: each key has one, in the table. A key
    // the table gives no default of this type reads as false, 0 or empty.
    Q_INVOKABLE bool flag(const QString &key) const;
    qint64 integer(const QString &key) const;
    Q_INVOKABLE QString text(const QString &key) const;

    void setBool(const QString &key, bool value);
    void setInt(const QString &key, qint64 value);
    void setDouble(const QString &key, double value);
    void setText(const QString &key, const QString &value);
    void setTextList(const QString &key, const QStringList &value);
    void setBytes(const QString &key, const QByteArray &value);
    // Sets key to value only while it still holds expected (nothing: no bytes there), and says whether it did.
    // For a value made from what was read: a save on a worker may take another process's value in at any
    // moment, and a value made before that would write over it. False, changing nothing: read again, redo.
    bool replaceBytes(const QString &key, const std::optional<QByteArray> &expected, const QByteArray &value);
    void remove(const QString &key);

    // Writes pending changes now, on the calling thread, after any save under way (writes never overlap).
    // Fails, and keeps them pending, when the file can't be written: the failure is the sentence made from
    // why ("there isn't enough space on the disk") by the caller's sentence (tr("Couldn't save the exams:
    // %1.")), by default the settings' own.
    Result<void> flush(const std::function<QString(const QString &why)> &sentence = {});
    // From now on the save at the end of a turn runs on a worker thread, so the window never waits for the
    // encoding, another process's lock or the disk; flush() and the save on quit still write before they
    // return. Call on the store's thread.
    void setSavesInBackground(bool on);
    // The sentence saying why the last save failed ("Couldn't save the settings: there isn't enough space on
    // the disk."); empty after a save that worked.
    QString lastSaveError() const;

    // Joins two processes' changes to one bytes value that holds many records (the exam list, the
    // statistics): called at a save when this store changed the key and another process wrote it since it
    // was last read, with the value as last read here (base; absent when there was none), the other's and
    // this store's own. Returns the value to keep, or nothing to let this store's own win. Runs under the
    // store's lock: it must not call the store.
    using Merge = std::function<std::optional<QByteArray>(const std::optional<QByteArray> &base,
                                                          const QByteArray &theirs, const QByteArray &mine)>;
    void setMerge(const QString &key, Merge merge);

    int revision() const;

    // QML access (with flag() and text() above). value() gives an invalid QVariant for a missing key;
    // setValue() stores by the variant's type (bool, integer, double, string, string list, byte array) and
    // ignores other types.
    Q_INVOKABLE QVariant value(const QString &key) const;
    Q_INVOKABLE bool has(const QString &key) const { return contains(key); }
    Q_INVOKABLE void setValue(const QString &key, const QVariant &value);
    Q_INVOKABLE void removeValue(const QString &key) { remove(key); }

signals:
    void valueChanged(const QString &key);
    void revisionChanged();
    // On the store's own thread, like valueChanged.
    void saveErrorChanged();
    // On the flushing thread, as flush() or a quit starts to write, so that whoever holds changes not yet
    // set can set them first. Connect directly.
    void flushing();

private:
    struct Entry
    {
        Type type = Type::None;
        QVariant value;
    };
    // What tells one version of the file from another: a save renames a new file into place.
    struct FileStamp
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modifiedNs = 0;
        static FileStamp ofPath(const QString &path);
        bool operator==(const FileStamp &) const = default;
    };
    void load();
    // Fails with why the file holds no values ("not valid JSON (…)"), as setAside() takes it.
    static Result<QHash<QString, Entry>> parse(const QByteArray &bytes);
    std::optional<QHash<QString, Entry>> readOthersChanges();
    QByteArray encode(const QHash<QString, Entry> &values) const;
    std::optional<Entry> join(const QString &key, const Entry *base, const Entry &theirs, const Entry &mine) const;
    void setAside(const QString &reason);
    // False when holds() (given) says the value there is not the one the change was made from.
    bool store(const QString &key, Entry entry, const std::function<bool(const Entry *current)> &holds = {});
    void announce(const QString &key);
    void announceSaveError();
    Q_INVOKABLE void saveNow();
    void finishSaves();
    QString save(); // why the write failed (the end of a sentence), "" when it worked
    QString blockedReason() const; // under m_lock
    static QString savingSettings(const QString &why); // the settings' own sentence for a failed save
    std::optional<QVariant> read(const QString &key, Type type) const;

    // One thread for the saves at the end of a turn when they run in the background; the store's thread only.
    std::unique_ptr<QThreadPool> m_writer;
    mutable QReadWriteLock m_lock; // guards everything below but m_path
    QMutex m_saveMutex;            // one write at a time, snapshots committed in order
    QString m_path;
    QString m_loadError;
    QString m_setAside;
    QHash<QString, Entry> m_values;
    QHash<QString, Entry> m_base;  // the values the file held as this store last read or wrote it
    QHash<QString, Merge> m_merges;
    QSet<QString> m_changed;       // keys set or removed here since the last save
    FileStamp m_stamp;             // the file as this store last read or wrote it
    size_t m_contentHash = 0;      // and its bytes
    bool m_dirty = false;
    bool m_saveScheduled = false;
    bool m_writeBlocked = false; // an unreadable file that could not be moved aside is never overwritten
    QString m_lastSaveError;
    quint64 m_generation = 0; // counts changes, so a save knows whether newer ones arrived meanwhile
    int m_revision = 0;
};
