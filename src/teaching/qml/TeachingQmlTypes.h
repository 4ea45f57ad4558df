#pragma once

#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ClassroomPlayerModel.h"

#include <QtQml/qqml.h>

// The classroom's logic lives in lumoret_teaching, which is not a QML module; this makes its classes
// types of "Lumoret.Teaching".
struct ClassroomClientForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomClient)
    QML_NAMED_ELEMENT(ClassroomClient)
};

struct ClassroomHostForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomHost)
    QML_NAMED_ELEMENT(ClassroomHost)
    QML_UNCREATABLE("Made by ClassroomHosting from a quiz file.")
};

struct ClassroomPlayerModelForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomPlayerModel)
    QML_NAMED_ELEMENT(ClassroomPlayerModel)
    QML_UNCREATABLE("Read from a classroom host or client.")
};
