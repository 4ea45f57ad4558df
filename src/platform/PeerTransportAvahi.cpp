/*
 * Supplies no discovery object, so callers of create() must handle null.
 */
#include "PeerTransportDiscovery.h"

std::unique_ptr<PeerDiscovery> PeerAvahi::create()
{
    return nullptr;
}
