#pragma once

#include "Result.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

struct ReminderRequest
{
    QString identifier; // adding a request with an existing identifier replaces it
    QString title;
    QString body;
    QVariantMap userInfo; // texts only survive the file
    QDateTime fireTime;

    friend bool operator==(const ReminderRequest &, const ReminderRequest &) = default;
};

// Local reminder notifications: requests kept until they fall due, then shown. Screen models and the exam
// store are handed the one the application made (DesktopReminderCenter); tests hand in one on a file of
// their own.
class ReminderCenter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)

public:
    using QObject::QObject;

    // Those whose identifier starts with the prefix, by identifier.
    virtual QList<ReminderRequest> pendingRequests(const QString &prefix) const = 0;
    // By identifier; with a prefix, only those starting with it.
    virtual QStringList pendingIdentifiers(const QString &prefix = QString()) const = 0;
    // Unknown identifiers are ignored; shown notifications stay. Fails when the change could not be kept.
    virtual Result<void> removePending(const QStringList &identifiers) = 0;
    // Removal and additions at once: the removal happens first. Adding a request with an existing
    // identifier replaces it. Fails, with why in words, when the change could not be kept (the pending
    // requests stay changed in memory until the process ends).
    virtual Result<void> replace(const QStringList &removed, const QList<ReminderRequest> &added) = 0;
    // Shows what is due and listens for clicks; calling it again only re-checks what is due.
    virtual void start() = 0;
    // Reminders can be shown (the desktop has a notification service).
    virtual bool available() const = 0;

signals:
    void availableChanged();
    // A shown request was clicked: its user info and the action ("default" for the notification itself).
    void responseReceived(const QVariantMap &userInfo, const QString &action);
};
