#pragma once

#include "ClassicMaker.h"

#include <QtQml/qqml.h>

// The classic maker's state lives in lumoret_maker; this makes it a type of "Lumoret.Maker".
struct ClassicMakerForeign
{
    Q_GADGET
    QML_FOREIGN(ClassicMaker)
    QML_NAMED_ELEMENT(ClassicMaker)
};
