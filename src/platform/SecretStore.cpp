// libsecret first: glib's headers use "signals" as a name, which Qt defines as a macro.
#include <libsecret/secret.h>

#include "SecretStore.h"

#include <QByteArray>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace {

// Items are matched on service and account alone, so ones stored by other tools under the same pair count.
const SecretSchema *schema()
{
    static const SecretSchema s = [] {
        SecretSchema x{};
        x.name = "ulv.Lumoret.Secret";
        x.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
        x.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        x.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return x;
    }();
    return &s;
}

// What one asynchronous call delivers. Shared with its callback, so a call abandoned after its time-out can
// still answer later without touching freed memory.
struct Answer
{
    GAsyncResult *result = nullptr;
    ~Answer()
    {
        if (result)
            g_object_unref(result);
    }
};
using AnswerPtr = std::shared_ptr<Answer>;

void answered(GObject *, GAsyncResult *result, gpointer data)
{
    auto *answer = static_cast<AnswerPtr *>(data);
    (*answer)->result = G_ASYNC_RESULT(g_object_ref(result));
    delete answer;
}

gboolean timeUp(gpointer flag)
{
    *static_cast<bool *>(flag) = true;
    return G_SOURCE_REMOVE;
}

// Iterates context until answer arrives or ms pass; true when it arrived.
bool waitFor(GMainContext *context, const Answer &answer, int ms)
{
    bool over = false;
    GSource *timer = g_timeout_source_new(guint(std::max(ms, 0)));
    g_source_set_callback(timer, timeUp, &over, nullptr);
    g_source_attach(timer, context);
    while (!answer.result && !over)
        g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
    return answer.result != nullptr;
}

// Runs one asynchronous libsecret call on a private main context, so it neither needs nor disturbs the
// application's event loop, and gives up after timeoutMs. start(cancellable, callback, data) begins the call.
template <typename Start>
Result<AnswerPtr> runBounded(Start start, int timeoutMs)
{
    static QMutex mutex;
    static GMainContext *const context = g_main_context_new();
    QMutexLocker lock(&mutex);
    g_main_context_push_thread_default(context);

    auto answer = std::make_shared<Answer>();
    GCancellable *cancellable = g_cancellable_new();
    start(cancellable, answered, new AnswerPtr(answer));
    const bool inTime = waitFor(context, *answer, timeoutMs);
    if (!inTime) {
        // A cancelled call normally answers at once; one that does not is left behind, not waited for.
        g_cancellable_cancel(cancellable);
        waitFor(context, *answer, 250);
    }
    g_object_unref(cancellable);
    g_main_context_pop_thread_default(context);
    if (!inTime)
        return Failure{QStringLiteral("The keyring did not answer in time."), SecretStore::TimedOut};
    return answer;
}

Failure failureOf(GError *error)
{
    // Errors of the Secret Service itself come in libsecret's domain; anything else means it was never
    // reached (no bus, nothing owning the name, a broken address).
    const bool refused = error->domain == SECRET_ERROR;
    g_error_free(error);
    if (refused)
        return Failure{QStringLiteral("The keyring refused the request."), SecretStore::Refused};
    return Failure{QStringLiteral("No keyring is available on this computer."), SecretStore::Unreachable};
}

} // namespace

namespace SecretStore {

Result<std::optional<QString>> read(const QString &service, const QString &account, int timeoutMs)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    auto answer = runBounded(
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret_password_lookup(schema(), cancellable, callback, data, "service", s.constData(), "account",
                                   a.constData(), nullptr);
        },
        timeoutMs);
    if (!answer)
        return answer.failure();
    GError *error = nullptr;
    gchar *secret = secret_password_lookup_finish((*answer)->result, &error);
    if (error)
        return failureOf(error);
    std::optional<QString> text;
    if (secret && g_utf8_validate(secret, -1, nullptr))
        text = QString::fromUtf8(secret);
    secret_password_free(secret);
    return text;
}

Result<void> save(const QString &service, const QString &account, const QString &label, const QString &secret,
                  int timeoutMs)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8(), l = label.toUtf8(), value = secret.toUtf8();
    auto answer = runBounded(
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret_password_store(schema(), SECRET_COLLECTION_DEFAULT, l.constData(), value.constData(),
                                  cancellable, callback, data, "service", s.constData(), "account", a.constData(),
                                  nullptr);
        },
        timeoutMs);
    if (!answer)
        return answer.failure();
    GError *error = nullptr;
    if (!secret_password_store_finish((*answer)->result, &error))
        return error ? failureOf(error) : Failure{QStringLiteral("The keyring refused the request."), Refused};
    return {};
}

Result<void> remove(const QString &service, const QString &account, int timeoutMs)
{
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    auto answer = runBounded(
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret_password_clear(schema(), cancellable, callback, data, "service", s.constData(), "account",
                                  a.constData(), nullptr);
        },
        timeoutMs);
    if (!answer)
        return answer.failure();
    GError *error = nullptr;
    secret_password_clear_finish((*answer)->result, &error); // false without an error: there was nothing
    if (error)
        return failureOf(error);
    return {};
}

} // namespace SecretStore
