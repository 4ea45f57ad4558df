#pragma once

#include "DebugMeEverything.h"
#include "DebugTrophies.h"
#include "ObjectInspector.h"

#include <QtQml/qqml.h>

// The inspector lives in lumoret_debug, which is not a QML module; this makes it a type of "Lumoret.Debug".
struct ObjectInspectorForeign
{
    Q_GADGET
    QML_FOREIGN(ObjectInspector)
    QML_NAMED_ELEMENT(ObjectInspector)
};

struct DebugMeEverythingForeign
{
    Q_GADGET
    QML_FOREIGN(DebugMeEverything)
    QML_NAMED_ELEMENT(DebugMeEverything)
};

struct ABFlagListModelForeign
{
    Q_GADGET
    QML_FOREIGN(ABFlagListModel)
    QML_NAMED_ELEMENT(ABFlagListModel)
    QML_UNCREATABLE("The A/B rows belong to the debug screen.")
};

struct DebugTrophiesForeign
{
    Q_GADGET
    QML_FOREIGN(DebugTrophies)
    QML_NAMED_ELEMENT(DebugTrophies)
};

struct TrophySwitchModelForeign
{
    Q_GADGET
    QML_FOREIGN(TrophySwitchModel)
    QML_NAMED_ELEMENT(TrophySwitchModel)
    QML_UNCREATABLE("The trophy switches belong to the trophy debug screen.")
};
