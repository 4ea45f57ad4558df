#include "RecentlyDeletedBin.h"

#include "moc_RecentlyDeletedBin.cpp"
