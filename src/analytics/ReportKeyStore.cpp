#include "ReportKeyStore.h"

#include "SecretStore.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QThreadPool>

#include <chrono>
#include <future>
#include <memory>

const QString KeyringReportKeyStore::Service = QStringLiteral("Lumoret");
const QString KeyringReportKeyStore::Account = QStringLiteral("lumoretReportKey");

namespace {

// A keyring that is there but refused: one that is not there at all is no failure, only no key.
bool refusedByKeyring(const Failure &failure)
{
    return !failure.is(SecretStore::Code::Unreachable);
}

// One thread, so the keyring sees the calls in the order they were made. Never deleted: quitting does not
// wait for a prompt nobody answers.
QThreadPool *keyringThread()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}

} // namespace

ReportKeyStore &ReportKeyStore::shared()
{
    static KeyringReportKeyStore store;
    return store;
}

template <typename T>
void KeyringReportKeyStore::ask(std::function<T()> call, std::function<void(const T &)> take) const
{
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    // Whichever comes first takes the answer: the wait below, or the store's thread once it arrives.
    auto taken = std::make_shared<bool>(false);
    QPointer<const KeyringReportKeyStore> self(this);
    const auto deliver = [self, taken, take, promise](const T &value) {
        if (!self || *taken)
            return;
        *taken = true;
        take(value);
        emit const_cast<KeyringReportKeyStore *>(self.data())->changed();
    };
    keyringThread()->start([call, promise, deliver, thread = QThread::currentThread()] {
        const T value = call();
        promise->set_value(value);
        // Posted to an object of the store's thread that outlives the store: the store may be gone by then.
        if (QCoreApplication *app = QCoreApplication::instance(); app && app->thread() == thread)
            QMetaObject::invokeMethod(app, [deliver, value] { deliver(value); }, Qt::QueuedConnection);
    });
    if (answer.wait_for(std::chrono::milliseconds(m_waitMs)) == std::future_status::ready) {
        *taken = true;
        take(answer.get());
    }
}

namespace {

// What a refused remove leaves, said with the keyring's reason as its code tells it.
Failure keyStillThere(const Failure &why)
{
    if (why.is(SecretStore::Code::Unreachable))
        return Failure{QCoreApplication::translate("KeyringReportKeyStore",
                           "The report key is still in the keyring, which can't be reached now, so it may be back at the next launch."),
                       SecretStore::Code::Unreachable};
    if (why.is(SecretStore::Code::TimedOut))
        return Failure{QCoreApplication::translate("KeyringReportKeyStore",
                           "The report key is still in the keyring, which did not answer in time, so it may be back at the next launch."),
                       SecretStore::Code::TimedOut};
    return Failure{QCoreApplication::translate("KeyringReportKeyStore",
                       "The report key is still in the keyring, which refused to remove it (it may be locked), so it may be back at the next launch."),
                   SecretStore::Code::Refused};
}

} // namespace

KeyringReportKeyStore::KeyringReportKeyStore(int waitMs) : m_waitMs(waitMs)
{
    // Any answer, a key or none, shows the keyring is there.
    m_reading = true;
    ask<Result<std::optional<QString>>>(
        [] { return SecretStore::read(Service, Account, SecretStore::NoTimeout); },
        [this, generation = m_generation](const Result<std::optional<QString>> &key) {
            m_reading = false;
            m_keyring = key.ok();
            takeRead(key, generation);
        });
}

void KeyringReportKeyStore::takeRead(const Result<std::optional<QString>> &key, int generation) const
{
    if (key.ok()) {
        m_readRefused.reset();
        if (generation == m_generation)
            m_stored = *key;
    } else if (refusedByKeyring(key.failure())) {
        m_readRefused = key.failure().is(SecretStore::Code::TimedOut)
            ? Failure{QCoreApplication::translate("KeyringReportKeyStore",
                          "The report key could not be read from the keyring, which did not answer in time."),
                      SecretStore::Code::TimedOut}
            : Failure{QCoreApplication::translate("KeyringReportKeyStore",
                          "The report key could not be read from the keyring, which refused the request (it may be locked)."),
                      SecretStore::Code::Refused};
    }
}

Result<std::optional<QString>> KeyringReportKeyStore::read() const
{
    // A key held in memory is the one typed last: the keyring refused it, or has not answered yet, and may
    // still hold an older one.
    if (const std::optional<QString> &kept = m_session.key())
        return kept;
    if (m_keyring && !m_reading) {
        m_reading = true;
        ask<Result<std::optional<QString>>>(
            [] { return SecretStore::read(Service, Account, SecretStore::NoTimeout); },
            [this, generation = m_generation](const Result<std::optional<QString>> &key) {
                m_reading = false;
                takeRead(key, generation);
            });
    }
    if (m_readRefused && !m_stored)
        return *m_readRefused;
    return m_keyring ? m_stored : std::nullopt;
}

void KeyringReportKeyStore::save(const QString &key)
{
    ++m_generation;
    m_session.save(key);
    if (!m_keyring)
        return;
    ++m_saving;
    // A keyring that refuses the key (locked, its prompt dismissed) leaves it usable for this run only.
    ask<bool>([key] { return SecretStore::save(Service, Account, QCoreApplication::translate("KeyringReportKeyStore", "Lumoret report key"), key,
                                                      SecretStore::NoTimeout)
                                    .ok(); },
              [this, key, generation = m_generation](const bool &saved) {
                  --m_saving;
                  if (saved && generation == m_generation) {
                      m_stored = key;
                      m_session.forget();
                  }
              });
}

Result<void> KeyringReportKeyStore::remove()
{
    ++m_generation;
    m_session.forget();
    m_stored.reset();
    if (!m_keyring)
        return {};
    // An answer within the wait is this call's to return; a later one is told by removeRefused().
    auto waiting = std::make_shared<bool>(true);
    auto refused = std::make_shared<std::optional<Failure>>();
    ask<Result<void>>([] { return SecretStore::remove(Service, Account, SecretStore::NoTimeout); },
                      [this, waiting, refused, generation = m_generation](const Result<void> &removed) {
                          if (removed)
                              return;
                          const Failure failure = keyStillThere(removed.failure());
                          if (*waiting)
                              *refused = failure;
                          else if (generation == m_generation) // no other key was saved since
                              emit removeRefused(failure.message);
                      });
    *waiting = false;
    if (*refused)
        return **refused;
    return {};
}
