#pragma once

#include "ABConfig.h"
#include "ABReport.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class ReportKeyStore;

// The report screen's list: every row of every section, in order, as one flat list (the screen picks a
// delegate by `kind`). Rebuilt whole when the report, the error or the loading state changes.
class ABReportRows : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Kind { Header, Stat, Day, NoData, Variant, LiftLine, ErrorRow, LoadingRow };
    Q_ENUM(Kind)
    enum Role {
        KindRole = Qt::UserRole + 1,
        LabelRole,      // header text, stat label, day text, variant name, error text, lift line
        ValueRole,      // stat value, day count, "N users"
        FractionRole,   // day bar: users ÷ peak
        GreyedRole,     // variant under 100 users
        BadgeOnRole,    // variant named exactly "ON"
        MetricsRole,    // variant: sessions, days and quizzes per user
        OutcomesRole,   // variant: completion, abandon, score, stint
    };

    struct Entry
    {
        Kind kind = Header;
        QString label;
        QString value;
        double fraction = 0;
        bool greyed = false;
        bool badgeOn = false;
        QString metrics;
        QString outcomes;
    };

    explicit ABReportRows(QObject *parent = nullptr) : QAbstractListModel(parent) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(m_entries.size()); }
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setEntries(QList<Entry> entries);
    const QList<Entry> &entries() const { return m_entries; }

    // The rows for what the model holds now.
    static QList<Entry> build(const std::optional<ABReport> &report, const QString &error, bool loading);
    // First letter of every word upper case, the rest lower case ("teacher" → "Teacher").
    static QString capitalised(const QString &text);
    // The last five characters ("2025-03-09" → "03-09"), all of a shorter text.
    static QString shortDay(const QString &day);

private:
    QList<Entry> m_entries;
};

// The report screen's state: the report key, the download and its outcome.
class AnalyticsReportModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool configured READ configured CONSTANT)
    // False while the key is kept for this session only (no keyring, or the keyring refused it).
    Q_PROPERTY(bool keyKeptAcrossLaunches READ keyKeptAcrossLaunches NOTIFY keyKeptAcrossLaunchesChanged)
    Q_PROPERTY(bool hasKey READ hasKey NOTIFY hasKeyChanged)
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged) // empty: none
    // Why the key store could not read or forget the key, shown with the key form; empty: nothing failed.
    Q_PROPERTY(QString keyError READ keyError NOTIFY keyErrorChanged)
    Q_PROPERTY(bool hasReport READ hasReport NOTIFY reportChanged)
    // A reload over a report on screen shows a spinner above the list instead of the "Loading…" row.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    Q_PROPERTY(ABReportRows *rows READ rows CONSTANT)

public:
    explicit AnalyticsReportModel(QObject *parent = nullptr); // the configured service, the shared key store
    AnalyticsReportModel(ABConfig service, ReportKeyStore &keys, QObject *parent = nullptr);
    ~AnalyticsReportModel() override;

    bool configured() const { return m_service.isConfigured(); }
    bool keyKeptAcrossLaunches() const;
    bool hasKey() const { return m_hasKey; }
    bool loading() const { return m_loading; }
    QString error() const { return m_error; }
    QString keyError() const { return m_keyError; }
    bool hasReport() const { return m_report.has_value(); }
    bool refreshing() const { return m_loading && m_report.has_value(); }
    ABReportRows *rows() { return &m_rows; }
    const std::optional<ABReport> &report() const { return m_report; }

    // Downloads the report with the stored key; reports through the properties. Without a key: hasKey
    // turns false and nothing is sent.
    Q_INVOKABLE void load();
    // The screen appeared: loads when a key is stored.
    Q_INVOKABLE void shown();
    // Stores the text trimmed when something remains (does not load).
    Q_INVOKABLE void saveKey(const QString &text);
    Q_INVOKABLE void forgetKey();
    // Whether the key field's text can be saved.
    Q_INVOKABLE bool canSave(const QString &text) const { return !text.trimmed().isEmpty(); }

signals:
    void hasKeyChanged();
    void keyKeptAcrossLaunchesChanged();
    void loadingChanged();
    void errorChanged();
    void keyErrorChanged();
    void reportChanged();
    void refreshingChanged();
    // A download ended, whatever its outcome.
    void loadFinished();

private:
    void setHasKey(bool value);
    // Announces where the key is kept after the store was written to or answered late.
    void keyStorageMayHaveChanged();
    void setLoading(bool value);
    void setError(const QString &value);
    void setKeyError(const QString &value);
    // The key the store holds; none when it has none or could not read it (keyError then says why).
    std::optional<QString> readKey();
    void setReport(std::optional<ABReport> report);
    void rebuildRows();

    ABConfig m_service;
    ReportKeyStore &m_keys;
    QNetworkAccessManager *m_network = nullptr;
    bool m_hasKey = false;
    bool m_loading = false;
    bool m_keyKept = false; // keyKeptAcrossLaunches as last announced
    bool m_shown = false;   // the screen appeared: a key the keyring finds late is loaded with
    int m_running = 0; // loads may overlap; loading ends with the last
    int m_keyGeneration = 0; // bumped by forgetKey(), so answers for a forgotten key are dropped
    QString m_error;
    QString m_keyError;
    std::optional<ABReport> m_report;
    ABReportRows m_rows;
};
