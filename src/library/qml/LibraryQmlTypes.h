#pragma once

#include "BoardFilePreview.h"
#include "CardChoiceModel.h"
#include "LibraryContent.h"
#include "LibraryListModel.h"
#include "LibraryScreenState.h"
#include "ProjectBoardModel.h"
#include "PredefinedLibrary.h"
#include "ProjectListModel.h"
#include "QuizTagStore.h"
#include "TagChips.h"
#include "TagSheets.h"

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

struct LibraryToolbarForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryToolbar)
    QML_NAMED_ELEMENT(LibraryToolbar)
    QML_UNCREATABLE("The toolbar rules belong to the library state.")
};

struct LibraryLooksForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryLooks)
    QML_NAMED_ELEMENT(LibraryLooks)
    QML_UNCREATABLE("The looks belong to the library state.")
};

struct ProjectNameAlertModelForeign
{
    Q_GADGET
    QML_FOREIGN(ProjectNameAlertModel)
    QML_NAMED_ELEMENT(ProjectNameAlertModel)
    QML_UNCREATABLE("Made by the library state as the alert opens.")
};

struct DeleteFolderAlertModelForeign
{
    Q_GADGET
    QML_FOREIGN(DeleteFolderAlertModel)
    QML_NAMED_ELEMENT(DeleteFolderAlertModel)
    QML_UNCREATABLE("Made by the library state as the alert opens.")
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

// The board's file preview, so QML reads its properties by type.
struct BoardFilePreviewForeign
{
    Q_GADGET
    QML_FOREIGN(BoardFilePreview)
    QML_NAMED_ELEMENT(BoardFilePreview)
    QML_UNCREATABLE("The preview belongs to its project board.")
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
// The library's tag filter; the library state holds the one the tab shows.
struct TagFilterBarModelForeign
{
    Q_GADGET
    QML_FOREIGN(TagFilterBarModel)
    QML_NAMED_ELEMENT(TagFilterBarModel)
    QML_UNCREATABLE("The tag filter belongs to the library state.")
};

struct TagListModelForeign
{
    Q_GADGET
    QML_FOREIGN(TagListModel)
    QML_ANONYMOUS
};

// The tag sheets make their own model for each presentation.
struct TagPickerModelForeign
{
    Q_GADGET
    QML_FOREIGN(TagPickerModel)
    QML_NAMED_ELEMENT(TagPickerModel)
};

struct FileTagsModelForeign
{
    Q_GADGET
    QML_FOREIGN(FileTagsModel)
    QML_NAMED_ELEMENT(FileTagsModel)
};

struct TagManagerModelForeign
{
    Q_GADGET
    QML_FOREIGN(TagManagerModel)
    QML_NAMED_ELEMENT(TagManagerModel)
};

// The "Lumoret+ Quizzes" sheet makes one for each presentation.
struct PredefinedLibraryModelForeign
{
    Q_GADGET
    QML_FOREIGN(PredefinedLibraryModel)
    QML_NAMED_ELEMENT(PredefinedLibraryModel)
};

// LibraryContent.Kids … LibraryContent.List, the contents under the library's header.
namespace LibraryContentForeign {
Q_NAMESPACE
QML_FOREIGN_NAMESPACE(LibraryContent)
QML_NAMED_ELEMENT(LibraryContent)
}
