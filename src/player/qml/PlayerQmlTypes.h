/*
 * Registers C++ classes with QML through small stand-alone structs, so the classes themselves
 * carry no QML macros for it. QML can create three of them itself: QuizPlayer, StudyDeck and
 * AnswerKey. The rest are named but uncreatable, so QML can use them as property types while their
 * instances come from C++ objects. A small singleton at the end forwards text questions to
 * PlayerTexts.
 */
#pragma once

#include "AnswerKey.h"
#include "PlayerQuestion.h"
#include "PlayerTexts.h"
#include "QuizPlayer.h"
#include "StudyDeck.h"

#include <QObject>
#include <QtQml/qqml.h>

// The player's state classes live in lumoret_player, which is not a QML module; these make them types of
// "Lumoret.Player".
struct QuizPlayerForeign
{
    // moc reads the QML macros below only in a class marked Q_GADGET or Q_OBJECT; without it the
    // registration would be lost.
    Q_GADGET
    QML_FOREIGN(QuizPlayer)
    QML_NAMED_ELEMENT(QuizPlayer)
};

// Creating one in QML fails with the message given here; the type name still works for typed
// properties.
struct PlayerQuestionForeign
{
    Q_GADGET
    QML_FOREIGN(PlayerQuestion)
    QML_NAMED_ELEMENT(PlayerQuestion)
    QML_UNCREATABLE("The question on screen belongs to the player.")
};

struct QuizLooksForeign
{
    Q_GADGET
    QML_FOREIGN(QuizLooks)
    QML_NAMED_ELEMENT(QuizLooks)
    QML_UNCREATABLE("The looks belong to the player.")
};

struct QuizSetupFormForeign
{
    Q_GADGET
    QML_FOREIGN(QuizSetupForm)
    QML_NAMED_ELEMENT(QuizSetupForm)
    QML_UNCREATABLE("The setup form belongs to the player.")
};

struct SetupGroupModelForeign
{
    Q_GADGET
    QML_FOREIGN(SetupGroupModel)
    QML_NAMED_ELEMENT(SetupGroupModel)
    QML_UNCREATABLE("The group rows belong to the setup form.")
};

struct QuizCountdownForeign
{
    Q_GADGET
    QML_FOREIGN(QuizCountdown)
    QML_NAMED_ELEMENT(QuizCountdown)
    QML_UNCREATABLE("The countdown belongs to the player.")
};

struct QuizResultsSummaryForeign
{
    Q_GADGET
    QML_FOREIGN(QuizResultsSummary)
    QML_NAMED_ELEMENT(QuizResultsSummary)
    QML_UNCREATABLE("The results belong to the player.")
};

struct ReviewCardModelForeign
{
    Q_GADGET
    QML_FOREIGN(ReviewCardModel)
    QML_NAMED_ELEMENT(ReviewCardModel)
    QML_UNCREATABLE("The review cards belong to the results.")
};

struct QuizGroupRecapForeign
{
    Q_GADGET
    QML_FOREIGN(QuizGroupRecap)
    QML_NAMED_ELEMENT(QuizGroupRecap)
    QML_UNCREATABLE("The group recap belongs to the player.")
};

struct MissedLineModelForeign
{
    Q_GADGET
    QML_FOREIGN(MissedLineModel)
    QML_NAMED_ELEMENT(MissedLineModel)
    QML_UNCREATABLE("The missed questions belong to the group recap.")
};

// Each StudyDeck made in QML has its own card model and flipped set, and has no cards until its
// viewModel holds a quiz.
struct StudyDeckForeign
{
    Q_GADGET
    QML_FOREIGN(StudyDeck)
    QML_NAMED_ELEMENT(StudyDeck)
};

// The instance is a member of its StudyDeck, reached through the cards property, and is gone once
// that deck is destroyed.
struct StudyCardModelForeign
{
    Q_GADGET
    QML_FOREIGN(StudyCardModel)
    QML_NAMED_ELEMENT(StudyCardModel)
    QML_UNCREATABLE("The cards belong to the study deck.")
};

struct AnswerKeyForeign
{
    Q_GADGET
    QML_FOREIGN(AnswerKey)
    QML_NAMED_ELEMENT(AnswerKey)
};

struct AnswerKeyRowModelForeign
{
    Q_GADGET
    QML_FOREIGN(AnswerKeyRowModel)
    QML_NAMED_ELEMENT(AnswerKeyRowModel)
    QML_UNCREATABLE("The rows belong to the answer key.")
};

// The text rules the screens ask from QML.
class PlayerTextHelper : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Forwarded rather than rewritten in QML, so screens and C++ share one rule for blank text.
    Q_INVOKABLE static bool isBlank(const QString &text) { return PlayerTexts::isBlank(text); }
    Q_INVOKABLE static QString countdown(int seconds) { return PlayerTexts::countdown(seconds); }
};
