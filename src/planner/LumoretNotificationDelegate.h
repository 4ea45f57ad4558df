#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include "ReminderCenter.h"

// Turns a click on a study reminder into the application's request to open its quiz
// (AppNotifications::openLibraryQuizRequested with the exam's path inside the library), when it names one. One per process; makeCurrent() attaches it to the
// reminder centre (again is harmless) and starts the centre.
class LumoretNotificationDelegate : public QObject
{
    Q_OBJECT

public:
    static LumoretNotificationDelegate &shared();

    void makeCurrent(ReminderCenter &center);
    // A non-empty text "quizFileName" (the exam's quiz path) posts the request; the action and "examID" are not
    // looked at.
    static void handleResponse(const QVariantMap &userInfo);

private:
    using QObject::QObject;
    QPointer<ReminderCenter> m_center;
};
