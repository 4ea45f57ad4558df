#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Anonymous usage events. Callers hand an event name and its properties to track() and go on at once;
// every property value travels as text. For now events are kept in memory only; the queue file, the
// uploader and the worker thread go behind the same track().
class Analytics
{
public:
    // One recorded event, as the queue keeps it.
    struct Event
    {
        QString id;      // new upper-case UUID per event
        QString name;
        QDateTime ts;    // when recorded
        QString session; // the session identifier at recording time
        QMap<QString, QString> props;
    };

    static constexpr qsizetype MaxPending = 2000;

    static Analytics &shared();

    // Values: integers, Booleans, texts (also floating numbers and anything QVariant can show as text).
    void track(const QString &name, const QVariantMap &props = {});
    // Records an event whose properties are already text.
    void record(const QString &name, const QMap<QString, QString> &props);

    // A value's text: texts unchanged, integers in decimal, Booleans "true"/"false", floating numbers in
    // their shortest exact form with ".0" after a whole number.
    static QString text(const QVariant &value);

    QString sessionID() const;

    // The events recorded and not yet handed on, oldest first (at most MaxPending).
    QList<Event> recordedEvents() const;
    void clearRecordedEvents();

private:
    Analytics();
    Analytics(const Analytics &) = delete;
    Analytics &operator=(const Analytics &) = delete;

    mutable QMutex m_mutex; // guards everything below
    QString m_sessionID;
    QList<Event> m_pending;
};
