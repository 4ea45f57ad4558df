#pragma once

#include "ClassroomClient.h"

#include <QtQml/qqml.h>

// The classroom client lives in lumoret_teaching, which is not a QML module; this makes it a type of
// "Lumoret.Teaching".
struct ClassroomClientForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomClient)
    QML_NAMED_ELEMENT(ClassroomClient)
};
