#include "EditorOffers.h"

#include "CoreKeys.h"
#include "DraftQuestionList.h"
#include "LanguageModel.h"
#include "LibraryStorage.h"
#include "MakerKeys.h"
#include "Preferences.h"

namespace {

const QString toolbarAssistKey = QString::fromLatin1(MakerKeys::ToolbarAssist);
const QString libraryModeKey = QString::fromLatin1(CoreKeys::LibraryMode);
const QString quizLibraryBackgroundKey = QString::fromLatin1(CoreKeys::QuizLibraryBackground);

// Every kind in every A/B bucket: a quiz written here plays the same on every install. Without a model the
// graded kinds are still written; the editor notes that they are skipped until one answers.
QList<KindOptionModel::Option> offeredKinds()
{
    QList<KindOptionModel::Option> options;
    for (DraftQuestionType kind : {DraftQuestionType::typed, DraftQuestionType::twoChoice, DraftQuestionType::blank,
                                   DraftQuestionType::explain, DraftQuestionType::html})
        options.append({DraftQuestionTypes::text(kind), DraftQuestionTypes::label(kind)});
    return options;
}

} // namespace

EditorOffers::EditorOffers(QObject *parent) : QObject(parent), m_kindOptions(new KindOptionModel(offeredKinds(), this))
{
    connect(&Preferences::shared(), &Preferences::valueChanged, this, &EditorOffers::settingChanged);
}

void EditorOffers::setLanguageModel(LanguageModel *model)
{
    if (!LanguageModel::follow(this, m_model, model, &EditorOffers::changed) || !model)
        return;
    // The assistant button is offered only once the server has answered: ask as the editor opens.
    model->checkHealth();
}

void EditorOffers::settingChanged(const QString &key)
{
    if (key == toolbarAssistKey || key == libraryModeKey || key == quizLibraryBackgroundKey)
        emit changed();
}

void EditorOffers::setLibraryBackgroundActive(bool active)
{
    if (active == m_libraryBackgroundActive)
        return;
    m_libraryBackgroundActive = active;
    emit changed();
}

bool EditorOffers::showsLibraryBackground() const
{
    return m_libraryBackgroundActive && Preferences::shared().flag(quizLibraryBackgroundKey);
}

bool EditorOffers::isTeacherMode() const
{
    // Exactly the mode word: no trimming, case-sensitive.
    return storedLibraryMode(Preferences::shared()) == LibraryMode::teacher;
}

bool EditorOffers::gradingAvailable() const { return LanguageModel::availableIn(m_model); }

LanguageModel *EditorOffers::languageModel() const { return m_model; }

bool EditorOffers::assistantAvailable() const { return LanguageModel::availableIn(m_model); }

bool EditorOffers::toolbarAssist() const { return Preferences::shared().flag(toolbarAssistKey); }

QStringList EditorOffers::presetQuestions() const
{
    return {tr("How do I make my questions more concise?"),
            tr("How can I make my questions harder?")};
}
