/*
 * Lends the welcome pages to one window at a time until a stored flag retires them.
 */
#include "WelcomeCover.h"

#include "Preferences.h"
#include "ShellKeys.h"

WelcomeCover &WelcomeCover::shared()
{
    static WelcomeCover cover;
    return cover;
}

bool WelcomeCover::present(const Preferences &prefs, const QObject *window)
{
    if (prefs.flag(QString::fromLatin1(ShellKeys::HasShownWelcome)))
        return false;
    // The QPointer turns null when its window is destroyed, letting another in; the holder may ask
    // again.
    if (m_presenter && m_presenter != window)
        return false;
    m_presenter = window;
    return true;
}

void WelcomeCover::finish(Preferences &prefs)
{
    // Stored before the signal, so listeners already find the flag set.
    prefs.setBool(QString::fromLatin1(ShellKeys::HasShownWelcome), true);
    m_presenter = nullptr;
    emit finished();
}
