#include "StatsStore.h"

#include "moc_StatsStore.cpp"
