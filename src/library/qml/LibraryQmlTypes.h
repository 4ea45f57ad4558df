#pragma once

#include "CardChoiceModel.h"
#include "LibraryListModel.h"
#include "LibraryScreenState.h"
#include "ProjectBoardModel.h"
#include "ProjectListModel.h"
#include "QuizTagStore.h"

#include <QtQml/qqml.h>

// The tag operations and the library list live in lumoret_library, which is not a QML module; these make
// them types of "Lumoret.Library".
struct QuizTagsForeign
{
    Q_GADGET
    QML_FOREIGN(QuizTags)
    QML_NAMED_ELEMENT(QuizTags)
};

struct LibraryListModelForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryListModel)
    QML_NAMED_ELEMENT(LibraryListModel)
    QML_UNCREATABLE("The library list belongs to the content view state.")
};

struct LibraryScreenStateForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryScreenState)
    QML_NAMED_ELEMENT(LibraryScreenState)
    QML_UNCREATABLE("The library state belongs to the content view state.")
};

struct ProjectListModelForeign
{
    Q_GADGET
    QML_FOREIGN(ProjectListModel)
    QML_NAMED_ELEMENT(ProjectListModel)
    QML_UNCREATABLE("The project list belongs to the library state.")
};

// One board per shown project: the screen that shows it makes it.
struct ProjectBoardModelForeign
{
    Q_GADGET
    QML_FOREIGN(ProjectBoardModel)
    QML_NAMED_ELEMENT(ProjectBoardModel)
};

struct QuizPickListModelForeign
{
    Q_GADGET
    QML_FOREIGN(QuizPickListModel)
    QML_NAMED_ELEMENT(QuizPickListModel)
};

// The customise panel makes one per row of choices.
struct CardChoiceModelForeign
{
    Q_GADGET
    QML_FOREIGN(CardChoiceModel)
    QML_NAMED_ELEMENT(CardChoiceModel)
};
