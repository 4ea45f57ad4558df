#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QTimer>

class QQuickWindow;

// A press of exactly `touchesRequired` fingers held for a second anywhere in the item's window. It
// watches the window's touch events through an event filter and never accepts them, so whatever lies
// under the fingers gets its touches as before, and an item above that takes them does not hide the
// press. A hidden or disabled watcher does nothing.
class WindowTouchPress : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int touchesRequired READ touchesRequired WRITE setTouchesRequired NOTIFY touchesRequiredChanged)

public:
    explicit WindowTouchPress(QQuickItem *parent = nullptr);
    ~WindowTouchPress() override;

    int touchesRequired() const { return m_touchesRequired; }
    void setTouchesRequired(int count);

signals:
    void touchesRequiredChanged();
    void longPressed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QQuickWindow *window);
    void reset();

    QPointer<QQuickWindow> m_window;
    QTimer m_hold;
    int m_touchesRequired = 3;
    // Set once the press has fired, until every finger is up: one action per press.
    bool m_fired = false;
};
