/*
 * Asks the screens that hold unsaved work, one at a time, whether quitting or closing a window may
 * go on. Guards enroll themselves when built and withdraw when destroyed; a request queues those
 * that hold work, and each answer either moves on to the next guard or ends the round. A round
 * ends with agreed or refused, unless the window it was about has gone.
 */
#include "QuitGuard.h"

#include <algorithm>

QuitGuard::QuitGuard(QObject *parent) : QObject(parent) { QuitRequest::shared().enroll(this); }

QuitGuard::~QuitGuard() { QuitRequest::shared().withdraw(this); }

void QuitGuard::setHoldsWork(bool holds)
{
    if (holds == m_holdsWork)
        return;
    m_holdsWork = holds;
    emit holdsWorkChanged();
}

void QuitGuard::setWindow(QObject *window)
{
    if (window == m_window)
        return;
    m_window = window;
    emit windowChanged();
}

void QuitGuard::agree() { emit answered(true); }

void QuitGuard::refuse() { emit answered(false); }

QuitRequest &QuitRequest::shared()
{
    static QuitRequest request;
    return request;
}

namespace {

bool concerns(const QuitGuard *guard, const QObject *scope)
{
    // A guard already destroyed reads as null here and concerns nobody.
    return guard && guard->holdsWork() && (!scope || guard->window() == scope);
}

} // namespace

bool QuitRequest::wouldAsk(QObject *scope) const
{
    return std::any_of(m_guards.begin(), m_guards.end(),
                       [scope](const QPointer<QuitGuard> &guard) { return concerns(guard, scope); });
}

void QuitRequest::request(QObject *scope)
{
    if (m_current)
        return;
    m_scope = scope;
    // Kept apart from m_scope, which turns null when the window is destroyed; finish() could not
    // otherwise tell a closed window from a quit without scope.
    m_scoped = scope != nullptr;
    m_waiting.clear();
    for (const QPointer<QuitGuard> &guard : std::as_const(m_guards))
        if (concerns(guard, scope))
            m_waiting.append(guard);
    askNext();
}

void QuitRequest::askNext()
{
    while (!m_waiting.isEmpty()) {
        QPointer<QuitGuard> guard = m_waiting.takeFirst();
        // One that went away or finished its work meanwhile has nothing left to lose.
        if (!guard || !guard->holdsWork())
            continue;
        // Set, with the answer connected, before askRequested goes out, because a guard may answer
        // from within that signal.
        m_current = guard;
        emit askingChanged();
        connect(guard, &QuitGuard::answered, this, [this, guard](bool yes) {
            if (guard != m_current)
                return;
            // Without this, a guard asked again in a later round would run two handlers for one
            // answer.
            disconnect(guard, &QuitGuard::answered, this, nullptr);
            m_current = nullptr;
            emit askingChanged();
            if (yes)
                askNext();
            else
                finish(false);
        });
        emit guard->askRequested(!m_scoped);
        return;
    }
    finish(true);
}

void QuitRequest::finish(bool allAgreed)
{
    m_waiting.clear();
    // A window that went while its guards were asked has nothing left to close.
    if (m_scoped && !m_scope)
        return;
    QObject *scope = m_scope;
    if (!allAgreed) {
        emit refused(scope);
        return;
    }
    emit agreed(scope);
}

void QuitRequest::enroll(QuitGuard *guard) { m_guards.append(guard); }

void QuitRequest::withdraw(QuitGuard *guard)
{
    // Runs from the guard's destructor, before QObject clears the QPointers, so the comparison
    // with m_current still matches.
    m_guards.removeAll(guard);
    m_guards.removeIf([](const QPointer<QuitGuard> &g) { return g.isNull(); });
    if (guard == m_current) {
        // Its window went while it asked: what it held is gone, so the others are asked on.
        m_current = nullptr;
        emit askingChanged();
        askNext();
    }
}
