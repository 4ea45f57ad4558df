/*
 * Keeps which of the two quiz-making pages is open and whether the AI one may open. The pages are
 * two independent flags that back() lowers together, while the redesign switch lives in
 * Preferences and is only read and written through here.
 */
#include "QuizCreationChooser.h"

#include "ABFlags.h"
#include "LanguageModel.h"
#include "Preferences.h"
#include "QmlServices.h"

namespace {
const QString makerRedesignKey = QString::fromLatin1(ABFlags::MakerRedesign);
}

QuizCreationChooser::QuizCreationChooser(QObject *parent) : QObject(parent)
{
    // setMakerRedesign emits nothing itself; this handler announces the change, whoever made it.
    connect(&Preferences::shared(), &Preferences::valueChanged, this, [this](const QString &key) {
        if (key == makerRedesignKey)
            emit makerRedesignChanged();
    });
}

void QuizCreationChooser::setLanguageModel(LanguageModel *model)
{
    LanguageModel::follow(this, m_model, model, &QuizCreationChooser::aiAvailableChanged);
}

void QuizCreationChooser::classBegin()
{
    if (!m_model)
        setLanguageModel(&QmlServices::required<LanguageModel>(this, "language model", "it would show the on-device AI as unavailable"));
}

void QuizCreationChooser::setShowAIQuiz(bool show)
{
    // Opening the AI page needs the model, but closing it has to work even after the model became
    // unavailable, so availability is checked for opening only.
    if (show == m_showAIQuiz || (show && !aiAvailable()))
        return;
    m_showAIQuiz = show;
    emit showAIQuizChanged();
}

void QuizCreationChooser::setShowManualQuiz(bool show)
{
    if (show == m_showManualQuiz)
        return;
    m_showManualQuiz = show;
    emit showManualQuizChanged();
}

bool QuizCreationChooser::aiAvailable() const { return LanguageModel::availableIn(m_model); }

bool QuizCreationChooser::makerRedesign() const { return ABFlags::isOn(Preferences::shared(), makerRedesignKey); }

void QuizCreationChooser::setMakerRedesign(bool on) { Preferences::shared().setValue(makerRedesignKey, on); }

void QuizCreationChooser::back()
{
    setShowAIQuiz(false);
    setShowManualQuiz(false);
}
