#pragma once

#include "AddExamForm.h"
#include "PlannerViewState.h"

#include <QtQml/qqml.h>

// The planner's screen states live in lumoret_planner, which is not a QML module; these make them types
// of "Lumoret.Planner".
struct PlannerViewStateForeign
{
    Q_GADGET
    QML_FOREIGN(PlannerViewState)
    QML_NAMED_ELEMENT(PlannerViewState)
};

struct AddExamFormForeign
{
    Q_GADGET
    QML_FOREIGN(AddExamForm)
    QML_NAMED_ELEMENT(AddExamForm)
};

struct QuizFileChoiceModelForeign
{
    Q_GADGET
    QML_FOREIGN(QuizFileChoiceModel)
    QML_NAMED_ELEMENT(QuizFileChoiceModel)
    QML_UNCREATABLE("Made by AddExamForm.")
};
