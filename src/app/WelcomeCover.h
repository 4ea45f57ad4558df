#pragma once

#include <QObject>
#include <QPointer>

class Preferences;

// The welcome pages of a new install, shown over the first window without a file that appears (the main
// window at launch; a tabbed root only where it is the first such window) and over no other at the same time,
// until the user finishes them. Finishing is stored ("hasShownWelcome"), so they never come back; a window
// closed before the end hands them on to the next one.
class WelcomeCover : public QObject
{
    Q_OBJECT

public:
    static WelcomeCover &shared();

    // A window without a file appears: true when it is the one to show the pages.
    bool present(const Preferences &prefs, const QObject *window);
    // The pager's last button, from whichever window shows it.
    void finish(Preferences &prefs);

signals:
    void finished();

private:
    QPointer<const QObject> m_presenter;
};
