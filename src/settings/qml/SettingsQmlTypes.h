#pragma once

#include "WelcomeOnboarding.h"

#include <QtQml/qqml.h>

// The welcome pager lives in lumoret_settings, which is not a QML module; this makes it a type of
// "Lumoret.Settings".
struct WelcomeOnboardingForeign
{
    Q_GADGET
    QML_FOREIGN(WelcomeOnboarding)
    QML_NAMED_ELEMENT(WelcomeOnboarding)
};
