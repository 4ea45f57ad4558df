#include "AppNotifications.h"

AppNotifications &AppNotifications::shared()
{
    static AppNotifications *bus = new AppNotifications; // lives for the process, like the windows it links
    return *bus;
}

void AppNotifications::post(const QString &name, const QVariantMap &userInfo)
{
    emit posted(name, userInfo);
}

#include "moc_AppNotifications.cpp"
