#include "CoreEvents.h"

CoreEvents &CoreEvents::shared()
{
    static CoreEvents events;
    return events;
}
