#pragma once

#include "WebBuilderChoiceModel.h"
#include "WebBuilderChoices.h"
#include "WebBuilderOptions.h"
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

struct WebBuilderOptionsForeign
{
    Q_GADGET
    QML_FOREIGN(WebBuilderOptions)
    QML_NAMED_ELEMENT(WebBuilderOptions)
    QML_UNCREATABLE("A screen's options come from its WebBuilderState.")
};

struct WebBuilderChoicesForeign
{
    Q_GADGET
    QML_FOREIGN(WebBuilderChoices)
    QML_NAMED_ELEMENT(WebBuilderChoices)
    QML_UNCREATABLE("A screen's choices come from its WebBuilderState.")
};

struct WebBuilderChoiceModelForeign
{
    Q_GADGET
    QML_FOREIGN(WebBuilderChoiceModel)
    QML_NAMED_ELEMENT(WebBuilderChoiceModel)
    QML_UNCREATABLE("Choice lists come from a WebBuilderState.")
};
