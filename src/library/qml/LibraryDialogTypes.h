#pragma once

#include "FolderAlertState.h"
#include "FilePaths.h"
#include "LibraryStorage.h"
#include "OpenOptions.h"
#include "SubjectQuizState.h"

#include <QObject>
#include <QtQml/qqml.h>

// The states behind the library's dialogs and special cards, as types of "Lumoret.Library".
struct OpenOptionsModelForeign
{
    Q_GADGET
    QML_FOREIGN(OpenOptionsModel)
    QML_NAMED_ELEMENT(OpenOptionsModel)
};

struct FolderAlertStateForeign
{
    Q_GADGET
    QML_FOREIGN(FolderAlertState)
    QML_NAMED_ELEMENT(FolderAlertState)
};

struct SubjectQuizStateForeign
{
    Q_GADGET
    QML_FOREIGN(SubjectQuizState)
    QML_NAMED_ELEMENT(SubjectQuizState)
    QML_UNCREATABLE("The subject quiz belongs to the content view state.")
};

// The library's places for the cards: `LibraryPlaces.archiveFolder()`, `LibraryPlaces.folderName(path)`.
class LibraryPlaces : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Made when missing, so opening it always works.
    Q_INVOKABLE static QString archiveFolder()
    {
        return LibraryStorage::archiveFolder();
    }
    // A folder card's title: the folder's own name.
    Q_INVOKABLE static QString folderName(const QString &folder) { return FilePaths::lastComponent(folder); }
};
