/*
 * Recognises a held press with a set number of fingers by counting touch points in the window's
 * events. The filter moves along when the item changes windows, and each touch event starts, stops
 * or resets the one-second timer that emits longPressed.
 */
#include "WindowTouchPress.h"

#include <QQuickWindow>
#include <QTouchEvent>

WindowTouchPress::WindowTouchPress(QQuickItem *parent) : QQuickItem(parent)
{
    m_hold.setSingleShot(true);
    m_hold.setInterval(1000);
    connect(&m_hold, &QTimer::timeout, this, [this] {
        m_fired = true;
        emit longPressed();
    });
    connect(this, &QQuickItem::windowChanged, this, &WindowTouchPress::watch);
}

WindowTouchPress::~WindowTouchPress()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void WindowTouchPress::setTouchesRequired(int count)
{
    if (count == m_touchesRequired)
        return;
    m_touchesRequired = count;
    reset();
    emit touchesRequiredChanged();
}

void WindowTouchPress::watch(QQuickWindow *window)
{
    if (window == m_window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    // Drops a hold begun in the old window, which could otherwise fire after the move.
    reset();
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

void WindowTouchPress::reset()
{
    m_hold.stop();
    m_fired = false;
}

bool WindowTouchPress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd: {
        const auto *touch = static_cast<const QTouchEvent *>(event);
        qsizetype down = 0;
        for (const QEventPoint &point : touch->points()) {
            if (point.state() != QEventPoint::Released)
                ++down;
        }
        if (down == 0) {
            reset();
        } else if (down != m_touchesRequired || !isVisible() || !isEnabled()) {
            // Stops the timer but keeps m_fired. With three required, a fourth finger cancels the
            // hold, and going back to three starts a full second again, unless this press has
            // already fired.
            m_hold.stop();
        } else if (!m_fired && !m_hold.isActive()) {
            m_hold.start();
        }
        break;
    }
    case QEvent::TouchCancel:
        reset();
        break;
    default:
        break;
    }
    // Only watching: the window delivers the event as if nothing were here.
    return QQuickItem::eventFilter(watched, event);
}
