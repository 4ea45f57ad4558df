/*
 * Hands out one shared announcer, built on first use.
 */
#include "CoreEvents.h"

CoreEvents &CoreEvents::shared()
{
    // Initialised once, even if threads race.
    static CoreEvents events;
    return events;
}

#include "moc_CoreEvents.cpp"
