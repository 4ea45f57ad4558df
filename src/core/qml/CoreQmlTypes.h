#pragma once

#include "LumoretViewModel.h"

#include <QtQml/qqml.h>

// The window's view model lives in lumoret_core, which is not a QML module; this makes it a type of
// "Lumoret.Core", so a window writes `LumoretViewModel { }` and sheets take it as a typed property.
struct LumoretViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(LumoretViewModel)
    QML_NAMED_ELEMENT(LumoretViewModel)
};
