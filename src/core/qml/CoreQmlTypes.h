#pragma once

#include "LumoretViewModel.h"
#include "PlatformQmlTypes.h"
#include "QuitGuard.h"
#include "QuestionKinds.h"
#include "QuizDocument.h"
#include "Symbols.h"

#include <QObject>

#include <QtQml/qqml.h>

// The window's view model lives in lumoret_core, which is not a QML module; this makes it a type of
// "Lumoret.Core", so a window writes `LumoretViewModel { }` and sheets take it as a typed property.
struct LumoretViewModelForeign
{
    Q_GADGET
    QML_FOREIGN(LumoretViewModel)
    QML_NAMED_ELEMENT(LumoretViewModel)
};

// The window model's parts that screens bind through it (`vm.browser`, `vm.setup`, `vm.countdown`,
// `vm.run`, `vm.ledger`).
struct LibraryBrowserForeign
{
    Q_GADGET
    QML_FOREIGN(LibraryBrowser)
    QML_NAMED_ELEMENT(LibraryBrowser)
    QML_UNCREATABLE("Each window's view model has one.")
};

struct RunSetupForeign
{
    Q_GADGET
    QML_FOREIGN(RunSetup)
    QML_NAMED_ELEMENT(RunSetup)
    QML_UNCREATABLE("Each window's view model has one.")
};

struct RunCountdownForeign
{
    Q_GADGET
    QML_FOREIGN(RunCountdown)
    QML_NAMED_ELEMENT(RunCountdown)
    QML_UNCREATABLE("Each window's view model has one.")
};

struct QuizSessionForeign
{
    Q_GADGET
    QML_FOREIGN(QuizSession)
    QML_NAMED_ELEMENT(QuizSession)
    QML_UNCREATABLE("Each window's view model has one.")
};

struct PointsLedgerForeign
{
    Q_GADGET
    QML_FOREIGN(PointsLedger)
    QML_NAMED_ELEMENT(PointsLedger)
    QML_UNCREATABLE("Each window's view model has one.")
};

// A question's clip as one typed value: `property questionMedia media`, handed from the question to
// QuestionMediaView.
struct QuestionMediaForeign
{
    Q_GADGET
    QML_FOREIGN(QuestionMedia)
    QML_VALUE_TYPE(questionMedia)
};

// The symbol table for QML: `Symbols.glyph("trash")`; SymbolIcon draws one.
class SymbolTable : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Symbols)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static QString glyph(const QString &name) { return Symbols::glyph(name); }
};

// The question kind rules for QML, asked with the word a question carries ("2choice" or "choice", "typed",
// "blank", "html", "explain"), so a screen never keeps its own list of kinds.
class QuestionKindRules : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QuestionKinds)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE static bool isGraded(const QString &word) { return ::isGraded(kindOfWord(word)); }
    Q_INVOKABLE static bool isChoice(const QString &word) { return kindOfWord(word) == QuestionKind::Choice; }
    Q_INVOKABLE static bool takesTextAnswer(const QString &word) { return ::takesTextAnswer(kindOfWord(word)); }
    Q_INVOKABLE static bool isCode(const QString &word) { return kindOfWord(word) == QuestionKind::Code; }
    Q_INVOKABLE static bool isExplain(const QString &word) { return kindOfWord(word) == QuestionKind::Explain; }
};

// What a screen keeps while quitting would lose its work; it shows its own sheet when asked.
struct QuitGuardForeign
{
    Q_GADGET
    QML_FOREIGN(QuitGuard)
    QML_NAMED_ELEMENT(QuitGuard)
};

// The quit request of the process, shared by every window and engine.
struct QuitRequestForeign
{
    Q_GADGET
    QML_FOREIGN(QuitRequest)
    QML_NAMED_ELEMENT(QuitRequest)
    QML_SINGLETON

public:
    static QuitRequest *create(QQmlEngine *, QJSEngine *) { return PlatformQml::shared(QuitRequest::shared()); }
};
