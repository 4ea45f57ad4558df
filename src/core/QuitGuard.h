#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

// Work that quitting now would lose: a quiz in the maker not saved yet, the answers of a running quiz.
// A screen holding such work keeps a guard and says so through holdsWork; when the user quits, each
// guard holding work in turn is asked (askRequested) and shows its own sheet, which answers with agree()
// or refuse(). The quit goes on only when every one of them agreed.
class QuitGuard : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool holdsWork READ holdsWork WRITE setHoldsWork NOTIFY holdsWorkChanged)
    // The window the work is shown in: closing that window alone asks this guard too.
    Q_PROPERTY(QObject *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit QuitGuard(QObject *parent = nullptr);
    ~QuitGuard() override;

    bool holdsWork() const { return m_holdsWork; }
    void setHoldsWork(bool holds);
    QObject *window() const { return m_window; }
    void setWindow(QObject *window);

    // The answer to askRequested: the work was saved or may go (agree), or the app stays (refuse).
    Q_INVOKABLE void agree();
    Q_INVOKABLE void refuse();

signals:
    void holdsWorkChanged();
    void windowChanged();
    // Show the sheet that asks; answer with agree() or refuse(). quitting: the whole application quits,
    // not only the guard's window closes.
    void askRequested(bool quitting);
    void answered(bool agreed);

private:
    bool m_holdsWork = false;
    QPointer<QObject> m_window;
};

// The one quit request of the process: asks the guards holding work one after the other. A scope (a
// window about to close) asks only the guards of that window; no scope asks them all, for the quit.
class QuitRequest : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool asking READ asking NOTIFY askingChanged)

public:
    static QuitRequest &shared();

    // Whether quitting now would ask anyone.
    Q_INVOKABLE bool wouldAsk(QObject *scope = nullptr) const;
    // Asks every guard holding work, one at a time; agreed() once all agreed (at once when none holds
    // any), refused() as soon as one refuses. A request while one is asking is ignored.
    Q_INVOKABLE void request(QObject *scope = nullptr);
    bool asking() const { return m_current != nullptr; }

    void enroll(QuitGuard *guard);
    void withdraw(QuitGuard *guard);

signals:
    void askingChanged();
    void agreed(QObject *scope);
    void refused(QObject *scope);

private:
    void askNext();
    void finish(bool allAgreed);

    QList<QPointer<QuitGuard>> m_guards;
    QList<QPointer<QuitGuard>> m_waiting;
    QPointer<QuitGuard> m_current;
    QPointer<QObject> m_scope;
    bool m_scoped = false;
};
