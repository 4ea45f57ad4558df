#pragma once

#include "ClassroomClient.h"
#include "QuizShareService.h"

#include <QJSEngine>
#include <QtQml/qqml.h>

// The classroom client lives in lumoret_teaching, which is not a QML module; this makes it a type of
// "Lumoret.Teaching".
struct ClassroomClientForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomClient)
    QML_NAMED_ELEMENT(ClassroomClient)
};

// Every window shares the one sending service.
struct QuizShareServiceForeign
{
    Q_GADGET
    QML_FOREIGN(QuizShareService)
    QML_NAMED_ELEMENT(QuizShareService)
    QML_SINGLETON

public:
    static QuizShareService *create(QQmlEngine *, QJSEngine *)
    {
        QJSEngine::setObjectOwnership(&QuizShareService::shared(), QJSEngine::CppOwnership);
        return &QuizShareService::shared();
    }
};

struct NearbyPeerModelForeign
{
    Q_GADGET
    QML_FOREIGN(NearbyPeerModel)
    QML_NAMED_ELEMENT(NearbyPeerModel)
    QML_UNCREATABLE("The service's list of nearby devices.")
};
