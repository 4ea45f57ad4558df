#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class LanguageModel;
class LumoretViewModel;

// The subject quiz from the library: the picker, the build with its overlay, and the failure alert.
// A build that ends with a quiz in the view model asks the window to open it (quizReady); every way a
// build fails ends in subjectQuizFailed.
class SubjectQuizState : public QObject
{
    Q_OBJECT

    // The Subject Quiz card and row show only while a language model answers.
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(bool showSubjectQuizPicker READ showSubjectQuizPicker WRITE setShowSubjectQuizPicker NOTIFY changed)
    Q_PROPERTY(bool isGeneratingSubjectQuiz READ isGeneratingSubjectQuiz NOTIFY changed)
    Q_PROPERTY(bool subjectQuizFailed READ subjectQuizFailed WRITE setSubjectQuizFailed NOTIFY changed)
    // Why the last build gave no quiz: the model's own sentence, or what the library lacked.
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)
    // The library and its AI offers (this card, Open in Voice) are on screen: the model is watched
    // meanwhile, so the offers follow a server that starts or stops.
    Q_PROPERTY(bool onScreen READ onScreen WRITE setOnScreen NOTIFY onScreenChanged)

public:
    explicit SubjectQuizState(LumoretViewModel *vm, QObject *parent = nullptr);

    bool available() const;
    bool showSubjectQuizPicker() const { return m_showPicker; }
    void setShowSubjectQuizPicker(bool shown);
    bool isGeneratingSubjectQuiz() const { return m_generating; }
    bool subjectQuizFailed() const { return m_failed; }
    void setSubjectQuizFailed(bool failed);
    QString failureMessage() const { return m_failureMessage; }
    bool onScreen() const { return m_onScreen; }
    void setOnScreen(bool shown);

    Q_INVOKABLE void openSubjectQuizPicker() { setShowSubjectQuizPicker(true); }
    // The picker's submit: closes it and builds from the text as typed.
    Q_INVOKABLE void buildSubjectQuiz(const QString &subject);

signals:
    void availableChanged();
    void changed();
    void onScreenChanged();
    // The subject quiz is loaded in the view model; the window shows it.
    void quizReady();

private:
    void onBuilt(bool installed, const QString &failure);
    void updateWatch();

    QPointer<LumoretViewModel> m_vm;
    bool m_showPicker = false;
    bool m_onScreen = false;
    QPointer<LanguageModel> m_watched;
    bool m_generating = false;
    bool m_failed = false;
    QString m_failureMessage;
};
