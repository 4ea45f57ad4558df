/*
 * Relays a click on a reminder from the reminder centre to the application's windows.
 * makeCurrent() holds one connection to the centre in use, and the response's user info goes
 * through the static handleResponse(), which drops it without a sound unless it carries a quiz
 * name.
 */
#include "LumoretNotificationDelegate.h"

#include "AppNotifications.h"
#include "ExamStore.h"
#include "ReminderCenter.h"

LumoretNotificationDelegate &LumoretNotificationDelegate::shared()
{
    static LumoretNotificationDelegate *delegate = new LumoretNotificationDelegate;
    return *delegate;
}

void LumoretNotificationDelegate::makeCurrent(ReminderCenter &center)
{
    // Without this test a second call with the same centre would connect twice, and one click
    // would open the quiz twice.
    if (m_center != &center) {
        if (m_center)
            disconnect(m_center, nullptr, this, nullptr);
        m_center = &center;
        connect(&center, &ReminderCenter::responseReceived, this,
                [](const QVariantMap &userInfo, const QString &) { handleResponse(userInfo); });
    }
    // Started after connecting, so a response that comes during the start already has its
    // receiver.
    center.start();
}

void LumoretNotificationDelegate::handleResponse(const QVariantMap &userInfo)
{
    const QVariant name = userInfo.value(QString::fromLatin1(ExamStore::ReminderQuizFileKey));
    if (name.typeId() != QMetaType::QString || name.toString().isEmpty())
        return;
    // The exam's path inside the library: a quiz of the same name elsewhere is not this one.
    emit AppNotifications::shared().openLibraryQuizRequested(name.toString());
}

#include "moc_LumoretNotificationDelegate.cpp"
