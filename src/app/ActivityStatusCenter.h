#pragma once

#include "LibraryStorage.h"

#include <QObject>
#include <QString>
#include <optional>

// Long-running work reports its progress here, at most one activity of each kind; the banner on top of
// every quiz window shows the current one (sending wins over saving, saving over generating).
class ActivityStatusCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY currentChanged)
    Q_PROPERTY(QString text READ currentText NOTIFY currentChanged)
    Q_PROPERTY(bool hasProgress READ hasProgress NOTIFY currentChanged)
    Q_PROPERTY(double progress READ currentProgress NOTIFY currentChanged) // clamped to 0...1
    Q_PROPERTY(int percent READ currentPercent NOTIFY currentChanged)

public:
    enum class Kind { generating, sending, saving };
    Q_ENUM(Kind)

    struct Activity
    {
        Kind kind = Kind::generating;
        QString text;
        std::optional<double> progress; // fraction done; absent when the work can't tell

        bool operator==(const Activity &other) const = default;
    };

    static ActivityStatusCenter &shared();
    explicit ActivityStatusCenter(QObject *parent = nullptr);

    std::optional<Activity> generating() const { return m_generating; }
    std::optional<Activity> sending() const { return m_sending; }
    std::optional<Activity> saving() const { return m_saving; }
    void setGenerating(const std::optional<Activity> &activity);
    void setSending(const std::optional<Activity> &activity);
    void setSaving(const std::optional<Activity> &activity);

    std::optional<Activity> current() const { return m_sending ? m_sending : m_saving ? m_saving : m_generating; }

    bool isActive() const { return current().has_value(); }
    QString currentText() const;
    bool hasProgress() const;
    double currentProgress() const;
    int currentPercent() const;

    // At or below 0 (and NaN) gives 0, above 1 gives 1.
    static double clampedProgress(double progress);
    // The whole percent, rounded towards zero.
    static int percent(double progress);
    // Whether windows show the banner in the stored library mode: not in the simple mode, made for children.
    static bool bannerAllowed(LibraryMode mode);

signals:
    void generatingChanged();
    void sendingChanged();
    void savingChanged();
    void currentChanged();

private:
    // Stores one kind's activity, telling its own signal and, when the banner's activity changed, currentChanged.
    void replace(std::optional<Activity> &slot, const std::optional<Activity> &activity,
                 void (ActivityStatusCenter::*changed)());

    std::optional<Activity> m_generating;
    std::optional<Activity> m_sending;
    std::optional<Activity> m_saving;
};
