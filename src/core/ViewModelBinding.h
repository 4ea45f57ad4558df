#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <utility>

// What a screen model reads (the window's view model, or the one part of it the screen uses) together
// with the screen's connections to it. Binding another drops every connection to the one before, so a
// window the screen no longer shows can't change it; then the owner connects to the new one (through
// follow, so those go in turn) and reads it at once. The bound object may die first: it then reads as none.
template <class T>
class ViewModelBinding
{
public:
    // connect makes the owner's connections to a newly bound object with follow(); refresh has the owner
    // read the bound object again (none included). Either may be empty.
    explicit ViewModelBinding(std::function<void(T &)> connect = {}, std::function<void()> refresh = {})
        : m_connect(std::move(connect)), m_refresh(std::move(refresh))
    {
    }
    ~ViewModelBinding() { drop(); }
    ViewModelBinding(const ViewModelBinding &) = delete;
    ViewModelBinding &operator=(const ViewModelBinding &) = delete;

    T *get() const { return m_target.data(); }
    T *operator->() const { return m_target.data(); }
    explicit operator bool() const { return !m_target.isNull(); }

    // False, changing nothing, when target is the one bound already.
    bool bind(T *target)
    {
        if (m_target == target)
            return false;
        drop();
        m_target = target;
        if (target && m_connect)
            m_connect(*target);
        if (m_refresh)
            m_refresh();
        return true;
    }

    // A connection that lasts while the current object stays bound.
    template <class Sender, class Signal, class... Receiver>
    void follow(const Sender *sender, Signal signal, Receiver &&...receiver)
    {
        m_connections.append(QObject::connect(sender, signal, std::forward<Receiver>(receiver)...));
    }

private:
    void drop()
    {
        for (const QMetaObject::Connection &connection : std::as_const(m_connections))
            QObject::disconnect(connection);
        m_connections.clear();
    }

    std::function<void(T &)> m_connect;
    std::function<void()> m_refresh;
    QPointer<T> m_target;
    QList<QMetaObject::Connection> m_connections;
};
