/*
 * Picks a display name by trying the account record of the effective user, then the host name,
 * then the caller's fallback.
 */
#include "AccountName.h"

#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace AccountName {

QString fullNameOf(const QString &gecos)
{
    return gecos.section(u',', 0, 0).simplified();
}

QString personOrMachine(const QString &fallback)
{
    if (const passwd *account = ::getpwuid(::geteuid()); account && account->pw_gecos) {
        if (const QString name = fullNameOf(QString::fromLocal8Bit(account->pw_gecos)); !name.isEmpty())
            return name;
    }
    // "localhost" is passed over because many machines carry it, so it would tell nobody apart.
    if (const QString machine = QSysInfo::machineHostName().simplified(); !machine.isEmpty() && machine != u"localhost")
        return machine;
    return fallback;
}

} // namespace AccountName
