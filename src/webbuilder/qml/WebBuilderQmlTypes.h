#pragma once

#include "WBChoiceModel.h"
#include "WBOptions.h"
#include "WebBuilderState.h"

#include <QObject>
#include <QtQml/qqml.h>

// The web builder's classes live in lumoret_webbuilder, which is not a QML module; these make them types of
// "Lumoret.WebBuilder".
struct WebBuilderStateForeign
{
    Q_GADGET
    QML_FOREIGN(WebBuilderState)
    QML_NAMED_ELEMENT(WebBuilderState)
};

struct WBOptionsForeign
{
    Q_GADGET
    QML_FOREIGN(WBOptions)
    QML_NAMED_ELEMENT(WBOptions)
    QML_UNCREATABLE("A screen's options come from its WebBuilderState.")
};

struct WBChoiceModelForeign
{
    Q_GADGET
    QML_FOREIGN(WBChoiceModel)
    QML_NAMED_ELEMENT(WBChoiceModel)
    QML_UNCREATABLE("Choice lists come from a WebBuilderState.")
};
