/*
 * Keeps two flags and emits changed() after both are stored, so handlers read a matching pair.
 */
#include "EmptyLibraryOffers.h"

bool EmptyLibraryOffers::setOffers(bool archive, bool recentlyDeleted)
{
    if (archive == m_offersArchive && recentlyDeleted == m_offersRecentlyDeleted)
        return false;
    m_offersArchive = archive;
    m_offersRecentlyDeleted = recentlyDeleted;
    emit changed();
    return true;
}
