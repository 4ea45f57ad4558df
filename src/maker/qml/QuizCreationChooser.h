#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

// The first page of the maker: which way to make a quiz, and where each card leads.
class LanguageModel;

class QuizCreationChooser : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(bool showAIQuiz READ showAIQuiz WRITE setShowAIQuiz NOTIFY showAIQuizChanged)
    Q_PROPERTY(bool showManualQuiz READ showManualQuiz WRITE setShowManualQuiz NOTIFY showManualQuizChanged)
    // The AI card needs the on-device model.
    Q_PROPERTY(bool aiAvailable READ aiAvailable NOTIFY aiAvailableChanged)
    // "AB_makerredesign" (on unless turned off): the variant's manual card opens the new editor, not the classic maker.
    Q_PROPERTY(bool makerRedesign READ makerRedesign WRITE setMakerRedesign NOTIFY makerRedesignChanged)

public:
    explicit QuizCreationChooser(QObject *parent = nullptr);
    // The model behind the AI card; made by QML, the chooser takes its engine's as it
    // begins (which must have one).
    void setLanguageModel(LanguageModel *model);
    void classBegin() override;
    void componentComplete() override {}

    bool showAIQuiz() const { return m_showAIQuiz; }
    void setShowAIQuiz(bool show);
    bool showManualQuiz() const { return m_showManualQuiz; }
    void setShowManualQuiz(bool show);
    bool aiAvailable() const;
    bool makerRedesign() const;
    void setMakerRedesign(bool on);

    Q_INVOKABLE void chooseAIQuiz() { setShowAIQuiz(true); }
    Q_INVOKABLE void chooseManualQuiz() { setShowManualQuiz(true); }
    // The pushed page was closed.
    Q_INVOKABLE void back();

signals:
    void showAIQuizChanged();
    void showManualQuizChanged();
    void aiAvailableChanged();
    void makerRedesignChanged();

private:
    QPointer<LanguageModel> m_model;
    bool m_showAIQuiz = false;
    bool m_showManualQuiz = false;
};
