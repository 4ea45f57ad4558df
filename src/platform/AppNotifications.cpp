#include "AppNotifications.h"

AppNotifications &AppNotifications::shared()
{
    static AppNotifications *bus = new AppNotifications; // lives for the process, like the windows it links
    return *bus;
}

#include "moc_AppNotifications.cpp"
