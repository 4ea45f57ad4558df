/*
 * Registers the classroom classes with QML through structs that hold no data and serve only as
 * carriers for the registration macros. QML_FOREIGN points at the real class and QML_NAMED_ELEMENT
 * gives QML that class's name instead of the struct's. Most are uncreatable: QML can name them for
 * properties and enums but gets its instances from C++ objects.
 */
#pragma once

#include "ClassroomClient.h"
#include "ClassroomHost.h"
#include "ClassroomPlayerModel.h"
#include "QuizShareService.h"

#include <QJSEngine>
#include <QtQml/qqml.h>

// The classroom's logic lives in lumoret_teaching, which is not a QML module; this makes its classes
// types of "Lumoret.Teaching".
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
    // The QML engine calls this to obtain the singleton, instead of constructing one itself. Both
    // engine arguments are ignored, so every engine gets the same object.
    static QuizShareService *create(QQmlEngine *, QJSEngine *)
    {
        // Must come before the return: without it the engine would take ownership and delete the
        // shared service when the engine is destroyed.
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

// QML reaches an instance through the host property of ClassroomHosting, which is null until a
// quiz has loaded.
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

struct ClassroomInvitationForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomInvitation)
    QML_NAMED_ELEMENT(ClassroomInvitation)
    QML_UNCREATABLE("Read from a classroom client.")
};

struct ClassroomVerdictForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomVerdict)
    QML_NAMED_ELEMENT(ClassroomVerdict)
    QML_UNCREATABLE("Read from a classroom client.")
};

struct ClassroomSharedQuizForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomSharedQuiz)
    QML_NAMED_ELEMENT(ClassroomSharedQuiz)
    QML_UNCREATABLE("Read from a classroom client.")
};

struct ClassroomShownQuestionForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomShownQuestion)
    QML_NAMED_ELEMENT(ClassroomShownQuestion)
    QML_UNCREATABLE("Read from a classroom host.")
};

struct ClassroomGameSettingsForeign
{
    Q_GADGET
    QML_FOREIGN(ClassroomGameSettings)
    QML_NAMED_ELEMENT(ClassroomGameSettings)
    QML_UNCREATABLE("Read from a classroom host.")
};
