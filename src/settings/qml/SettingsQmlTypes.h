/*
 * Gives the C++ states and models of the settings and onboarding screens their QML names. Each
 * struct is an empty carrier: QML_FOREIGN points the registration at the real class and
 * QML_NAMED_ELEMENT sets the name QML code uses, so the struct itself holds neither data nor
 * behaviour.
 */
#pragma once

#include "LibraryBackgroundState.h"
#include "LibraryModeModels.h"
#include "ModelServerSettings.h"
#include "OnboardingRows.h"
#include "SettingsState.h"
#include "WelcomeOnboarding.h"

#include <QtQml/qqml.h>

// The settings and onboarding states live in lumoret_settings, which is not a QML module; these make them
// types of "Lumoret.Settings".
struct WelcomeOnboardingForeign
{
    // The registration macros need a type with a meta-object; without Q_GADGET, moc would pass
    // over them.
    Q_GADGET
    QML_FOREIGN(WelcomeOnboarding)
    QML_NAMED_ELEMENT(WelcomeOnboarding)
};

// QML can name this type, but writing OnboardingPageModel {} fails with the quoted message, since
// its constructor needs a list of pages.
struct OnboardingPageModelForeign
{
    Q_GADGET
    QML_FOREIGN(OnboardingPageModel)
    QML_NAMED_ELEMENT(OnboardingPageModel)
    QML_UNCREATABLE("Made by WelcomeOnboarding.")
};

// Uncreatable for the same reason: the constructor needs the rows.
struct OnboardingItemModelForeign
{
    Q_GADGET
    QML_FOREIGN(OnboardingItemModel)
    QML_NAMED_ELEMENT(OnboardingItemModel)
    QML_UNCREATABLE("Made by WelcomeOnboarding.")
};

struct MultiKeyToggleStateForeign
{
    Q_GADGET
    QML_FOREIGN(MultiKeyToggleState)
    QML_NAMED_ELEMENT(MultiKeyToggleState)
};

struct LibraryModeSettingForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryModeSetting)
    QML_NAMED_ELEMENT(LibraryModeSetting)
};

struct LibraryModeListModelForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryModeListModel)
    QML_NAMED_ELEMENT(LibraryModeListModel)
};

struct PreviewTabModelForeign
{
    Q_GADGET
    QML_FOREIGN(PreviewTabModel)
    QML_NAMED_ELEMENT(PreviewTabModel)
};

struct SettingsStateForeign
{
    Q_GADGET
    QML_FOREIGN(SettingsState)
    QML_NAMED_ELEMENT(SettingsState)
};

struct LibraryBackgroundStateForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryBackgroundState)
    QML_NAMED_ELEMENT(LibraryBackgroundState)
};

struct LibraryBackgroundPresetModelForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryBackgroundPresetModel)
    QML_NAMED_ELEMENT(LibraryBackgroundPresetModel)
};

struct ModelServerSettingsForeign
{
    Q_GADGET
    QML_FOREIGN(ModelServerSettings)
    QML_NAMED_ELEMENT(ModelServerSettings)
};
