#pragma once

#include "QuestionAssistant.h"

#include <QtQml/qqml.h>

// The assistant's state lives in lumoret_maker, which is not a QML module; these make it types of
// "Lumoret.Maker".
struct QuestionAssistantForeign
{
    Q_GADGET
    QML_FOREIGN(QuestionAssistant)
    QML_NAMED_ELEMENT(QuestionAssistant)
};

struct QuestionAssistantMessagesForeign
{
    Q_GADGET
    QML_FOREIGN(QuestionAssistantMessages)
    QML_ANONYMOUS
};

struct QuestionCountStepperForeign
{
    Q_GADGET
    QML_FOREIGN(QuestionCountStepper)
    QML_NAMED_ELEMENT(QuestionCountStepper)
    QML_UNCREATABLE("The question assistant has one.")
};
