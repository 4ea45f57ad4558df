/*
 * Picks the discovery status line by comparing the transport's backend name.
 */
#include "DiscoveryStatus.h"

#include "PeerTransport.h"

#include <QCoreApplication>

QString DiscoveryStatus::text()
{
    // Exact, case-sensitive match: any other backend name gets the warning.
    if (PeerTransport::backendName() == QLatin1String("Avahi"))
        return QString();
    return QCoreApplication::translate("DiscoveryStatus",
        "Only Lumoret windows on this computer can be found: the Avahi service is not running.");
}
