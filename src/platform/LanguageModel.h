#pragma once

#include "Result.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

// The on-device language model: every request is a fresh conversation with its own instructions and one
// answer generated into a small declared schema. Screen models are handed the one the application made
// (LanguageModelClient, or a test's fake); one handed nothing sees a model that is never available. Lives
// on the GUI thread.
class LanguageModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool available READ isAvailable NOTIFY availabilityChanged)

public:
    enum class Availability { Available, Unavailable };
    Q_ENUM(Availability)

    // One property of the answer's schema.
    struct Property
    {
        enum class Kind { Boolean, StringList, String, ObjectList };
        QString name;
        Kind kind = Kind::Boolean;
        QString description; // may be empty
        // String: the values the model is steered to. Only a guide: a reply outside it is still read.
        QStringList choices = {};
        // ObjectList: the properties of every object in the list.
        QList<Property> items = {};
    };

    // One earlier exchange of a conversation.
    struct Turn
    {
        QString prompt;
        QString reply;
    };

    // An empty schema asks for a plain text answer. history continues a conversation (oldest first);
    // without it every request is a fresh one.
    struct Request
    {
        QString instructions;
        QString prompt;
        QList<Property> schema;
        QList<Turn> history = {};
    };

    // Failure codes of an answer (other failures carry none); a caller words Unavailable and the last two
    // for the user itself.
    enum class Code {
        Unavailable = 1,       // nothing was asked: no server configured, or it failed its check
        ContextWindowExceeded, // the request and its answer don't fit
        GuardrailViolation,    // the server's safety filter blocked it
        TimedOut,              // no answer within the request's time; the message says how long that was
    };
    friend constexpr const char *failureDomain(Code) { return "LanguageModel"; }
    // The key of a plain text request's answer in the delivered object.
    static constexpr const char *TextKey = "text";

    // The decoded answer (every schema property present with its declared type; for a plain text request
    // the text under TextKey), or the Failure that stopped it, its code a Code or none.
    using Callback = std::function<void(const Result<QJsonObject> &)>;

    using QObject::QObject;

    // Available only once the model has answered its latest health check; a new check keeps the previous
    // verdict until it has its own.
    virtual Availability availability() const = 0;
    bool isAvailable() const { return availability() == Availability::Available; }
    // Asks whether the model answers; availabilityChanged follows a changed verdict and healthChecked
    // ends every call (queued when there is nothing to ask).
    Q_INVOKABLE virtual void checkHealth() = 0;
    virtual bool isChecking() const = 0;
    // Where the model answers, for messages; empty when nowhere.
    virtual QUrl baseUrl() const = 0;
    // Sends one request. The callback runs later on this object's thread, unless context has been
    // destroyed by then. While the model is not known to be available its health is asked first;
    // unavailable: the callback gets a Failure coded Code::Unavailable.
    virtual void respond(const Request &request, QObject *context, Callback callback) = 0;
    // What the latest check found, for the settings screen: the model's name (as configured, else as the
    // server reports it) and, when the server did not answer, why in words (empty otherwise).
    virtual QString modelName() const { return QString(); }
    virtual QString healthError() const { return QString(); }
    // Whether the latest check found a server at the address that answers, but not as a language model
    // server does (another program's web server).
    virtual bool answersOtherwise() const { return false; }
    // Asks again as a user does from the settings screen; a model that can look for its server does so when
    // no address is configured.
    Q_INVOKABLE virtual void checkAgain() { checkHealth(); }

    // A screen showing the settings' status line or offering what the model does holds a watch while it is
    // on screen: an address that never answered is then looked at again too, so the offers appear when the
    // server starts. The watch ends with unwatch() or with the watcher.
    void watch(QObject *watcher);
    void unwatch(QObject *watcher);
    bool isWatched() const { return !m_watchers.isEmpty(); }

    // The settings' status line for model (none: "Not set"): "Connected to MODEL at ADDRESS", "No server
    // answers at ADDRESS: REASON", "ADDRESS answers, but not as a language model server", "Not set", or while
    // a check runs "Checking ADDRESS…" (with no address, "Looking for a local model server…"). ADDRESS is the
    // address as the user typed it, else the one the model found.
    static QString statusLine(const LanguageModel *model);
    // Why the model is not available, for a screen that needs it: the status line, or empty when no address
    // was typed or found (a screen says "set it up" then).
    static QString unavailableReason(const LanguageModel *model);
    // The address the user typed in the settings, trimmed; empty when none.
    static QString typedAddress();

    // The same for a screen model that may have been handed no model: nothing is available then.
    static bool availableIn(const LanguageModel *model) { return model && model->isAvailable(); }
    // What an answer that asked nothing carries.
    static Failure unavailableFailure();
    static void ask(LanguageModel *model, const Request &request, QObject *context, Callback callback);

    // Hands a screen model its model: held follows next, owner's changed signal follows next's
    // availability and is emitted once now. False when next was already held.
    template <class Owner>
    static bool follow(Owner *owner, QPointer<LanguageModel> &held, LanguageModel *next, void (Owner::*changed)())
    {
        if (held == next)
            return false;
        if (held)
            QObject::disconnect(held, nullptr, owner, nullptr);
        held = next;
        if (next)
            QObject::connect(next, &LanguageModel::availabilityChanged, owner, changed);
        std::invoke(changed, owner); // the signal
        return true;
    }

signals:
    void availabilityChanged();
    void healthChecked();
    // A check started or ended, or the address changed: what a status line shows may have changed.
    void statusChanged();

protected:
    // The first watch began or the last one ended.
    virtual void watchedChanged() {}

private:
    QList<QObject *> m_watchers;
};
