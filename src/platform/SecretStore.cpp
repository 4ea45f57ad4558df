// libsecret first: glib's headers use "signals" as a name, which Qt defines as a macro.
#include <libsecret/secret.h>

#include "LateLibrary.h"
#include "SecretStore.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>

namespace {

// libsecret and the GIO it brings are opened by the first keyring call, not at start. GLib itself is Qt's.
struct Secret
{
    decltype(&::secret_password_lookup) lookup = nullptr;
    decltype(&::secret_password_lookup_finish) lookupFinish = nullptr;
    decltype(&::secret_password_free) passwordFree = nullptr;
    decltype(&::secret_password_store) store = nullptr;
    decltype(&::secret_password_store_finish) storeFinish = nullptr;
    decltype(&::secret_password_clear) clear = nullptr;
    decltype(&::secret_password_clear_finish) clearFinish = nullptr;
    decltype(&::secret_password_search) search = nullptr;
    decltype(&::secret_password_search_finish) searchFinish = nullptr;
    decltype(&::secret_error_get_quark) errorQuark = nullptr;
    decltype(&::g_cancellable_new) cancellableNew = nullptr;
    decltype(&::g_cancellable_cancel) cancellableCancel = nullptr;
    decltype(&::g_object_ref) objectRef = nullptr;
    decltype(&::g_object_unref) objectUnref = nullptr;

    // Null when the library is missing; loaded once for the process.
    static const Secret *get()
    {
        static const Secret *const loaded = [] {
            auto secret = std::make_unique<Secret>();
            QLibrary library(QStringLiteral("secret-1"), 0);
            using LateLibrary::bind;
            const bool ok = library.load() && bind(library, secret->lookup, "secret_password_lookup")
                            && bind(library, secret->lookupFinish, "secret_password_lookup_finish")
                            && bind(library, secret->passwordFree, "secret_password_free")
                            && bind(library, secret->store, "secret_password_store")
                            && bind(library, secret->storeFinish, "secret_password_store_finish")
                            && bind(library, secret->clear, "secret_password_clear")
                            && bind(library, secret->clearFinish, "secret_password_clear_finish")
                            && bind(library, secret->search, "secret_password_search")
                            && bind(library, secret->searchFinish, "secret_password_search_finish")
                            && bind(library, secret->errorQuark, "secret_error_get_quark")
                            && bind(library, secret->cancellableNew, "g_cancellable_new")
                            && bind(library, secret->cancellableCancel, "g_cancellable_cancel")
                            && bind(library, secret->objectRef, "g_object_ref")
                            && bind(library, secret->objectUnref, "g_object_unref");
            return ok ? secret.release() : nullptr;
        }();
        return loaded;
    }
};

Failure unreachable()
{
    return Failure{QCoreApplication::translate("SecretStore", "No keyring is available on this computer."), SecretStore::Code::Unreachable};
}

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
    const Secret *secret = nullptr;
    GAsyncResult *result = nullptr;
    ~Answer()
    {
        if (result)
            secret->objectUnref(result);
    }
};
using AnswerPtr = std::shared_ptr<Answer>;

void answered(GObject *, GAsyncResult *result, gpointer data)
{
    auto *answer = static_cast<AnswerPtr *>(data);
    (*answer)->result = static_cast<GAsyncResult *>((*answer)->secret->objectRef(result));
    delete answer;
}

gboolean timeUp(gpointer flag)
{
    *static_cast<bool *>(flag) = true;
    return G_SOURCE_REMOVE;
}

// Iterates context until answer arrives or ms pass (never, for NoTimeout); true when it arrived.
bool waitFor(GMainContext *context, const Answer &answer, int ms)
{
    bool over = false;
    GSource *timer = nullptr;
    if (ms != SecretStore::NoTimeout) {
        timer = g_timeout_source_new(guint(std::max(ms, 0)));
        g_source_set_callback(timer, timeUp, &over, nullptr);
        g_source_attach(timer, context);
    }
    while (!answer.result && !over)
        g_main_context_iteration(context, TRUE);
    if (timer) {
        g_source_destroy(timer);
        g_source_unref(timer);
    }
    return answer.result != nullptr;
}

// Runs one asynchronous libsecret call on a private main context, so it neither needs nor disturbs the
// application's event loop, and gives up after timeoutMs (NoTimeout: never). start(cancellable, callback, data)
// begins the call.
template <typename Start>
Result<AnswerPtr> runBounded(const Secret &secret, Start start, int timeoutMs)
{
    static QMutex mutex;
    static GMainContext *const context = g_main_context_new();
    QMutexLocker lock(&mutex);
    g_main_context_push_thread_default(context);

    auto answer = std::make_shared<Answer>();
    answer->secret = &secret;
    GCancellable *cancellable = secret.cancellableNew();
    start(cancellable, answered, new AnswerPtr(answer));
    const bool inTime = waitFor(context, *answer, timeoutMs);
    if (!inTime) {
        // A cancelled call normally answers at once; one that does not is left behind, not waited for.
        secret.cancellableCancel(cancellable);
        waitFor(context, *answer, 250);
    }
    secret.objectUnref(cancellable);
    g_main_context_pop_thread_default(context);
    if (!inTime)
        return Failure{QCoreApplication::translate("SecretStore", "The keyring did not answer in time."), SecretStore::Code::TimedOut};
    return answer;
}

Failure failureOf(const Secret &secret, GError *error)
{
    // Errors of the Secret Service itself come in libsecret's domain; anything else means it was never
    // reached (no bus, nothing owning the name, a broken address).
    const bool refused = error->domain == secret.errorQuark();
    g_error_free(error);
    if (refused)
        return Failure{QCoreApplication::translate("SecretStore", "The keyring refused the request."), SecretStore::Code::Refused};
    return unreachable();
}

} // namespace

namespace SecretStore {

Result<std::optional<QString>> read(const QString &service, const QString &account, int timeoutMs)
{
    const Secret *secret = Secret::get();
    if (!secret)
        return unreachable();
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    auto answer = runBounded(
        *secret,
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret->lookup(schema(), cancellable, callback, data, "service", s.constData(), "account",
                                   a.constData(), nullptr);
        },
        timeoutMs);
    if (!answer)
        return answer.failure();
    GError *error = nullptr;
    gchar *found = secret->lookupFinish((*answer)->result, &error);
    if (error)
        return failureOf(*secret, error);
    std::optional<QString> text;
    if (found && g_utf8_validate(found, -1, nullptr))
        text = QString::fromUtf8(found);
    secret->passwordFree(found);
    return text;
}

Result<void> save(const QString &service, const QString &account, const QString &label, const QString &secret,
                  int timeoutMs)
{
    const Secret *library = Secret::get();
    if (!library)
        return unreachable();
    const QByteArray s = service.toUtf8(), a = account.toUtf8(), l = label.toUtf8(), value = secret.toUtf8();
    auto answer = runBounded(
        *library,
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            library->store(schema(), SECRET_COLLECTION_DEFAULT, l.constData(), value.constData(),
                                  cancellable, callback, data, "service", s.constData(), "account", a.constData(),
                                  nullptr);
        },
        timeoutMs);
    if (!answer)
        return answer.failure();
    GError *error = nullptr;
    if (!library->storeFinish((*answer)->result, &error))
        return error ? failureOf(*library, error) : Failure{QCoreApplication::translate("SecretStore", "The keyring refused the request."), Code::Refused};
    return {};
}

Result<void> remove(const QString &service, const QString &account, int timeoutMs)
{
    const Secret *secret = Secret::get();
    if (!secret)
        return unreachable();
    const QByteArray s = service.toUtf8(), a = account.toUtf8();
    auto answer = runBounded(
        *secret,
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret->clear(schema(), cancellable, callback, data, "service", s.constData(), "account",
                                  a.constData(), nullptr);
        },
        timeoutMs);
    if (!answer)
        return answer.failure();
    GError *error = nullptr;
    if (secret->clearFinish((*answer)->result, &error))
        return {};
    if (error)
        return failureOf(*secret, error);
    // Nothing deleted and no error: there was nothing, or only items of a locked collection, which the
    // keyring skips without a word.
    auto found = runBounded(
        *secret,
        [&](GCancellable *cancellable, GAsyncReadyCallback callback, gpointer data) {
            secret->search(schema(), SECRET_SEARCH_ALL, cancellable, callback, data, "service", s.constData(),
                           "account", a.constData(), nullptr);
        },
        timeoutMs);
    if (!found)
        return found.failure();
    GList *items = secret->searchFinish((*found)->result, &error);
    if (error)
        return failureOf(*secret, error);
    const bool kept = items != nullptr;
    g_list_free_full(items, secret->objectUnref);
    if (kept)
        return Failure{QCoreApplication::translate("SecretStore", "The keyring is locked."), Code::Refused};
    return {};
}

} // namespace SecretStore
