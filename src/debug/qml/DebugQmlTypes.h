#pragma once

#include "ObjectInspector.h"

#include <QtQml/qqml.h>

// The inspector lives in lumoret_debug, which is not a QML module; this makes it a type of "Lumoret.Debug".
struct ObjectInspectorForeign
{
    Q_GADGET
    QML_FOREIGN(ObjectInspector)
    QML_NAMED_ELEMENT(ObjectInspector)
};
