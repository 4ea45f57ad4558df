#pragma once

#include "QuizSession.h"
#include "ViewModelBinding.h"

#include <QObject>
#include <QString>

class VoiceQuizSpeechRecognizer;

// The voice quiz's intro view: how many questions, whether Start may be pressed (not while the model's
// server is being asked), and why the microphone cannot be used.
class VoiceQuizIntro : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString questionCountText READ questionCountText NOTIFY changed)
    Q_PROPERTY(bool canStart READ canStart NOTIFY changed)
    Q_PROPERTY(QString permissionText READ permissionText NOTIFY changed)
    // The model's server is being asked whether it answers; Start waits for it.
    Q_PROPERTY(bool checkingModel READ checkingModel NOTIFY changed)

public:
    explicit VoiceQuizIntro(const VoiceQuizSpeechRecognizer &speech, QObject *parent = nullptr)
        : QObject(parent), m_speech(speech)
    {
    }

    // The voice quiz's state change announces this view's too.
    void setRun(QuizSession *run) { m_run.bind(run); }
    void setCheckingModel(bool checking) { m_checkingModel = checking; }

    QString questionCountText() const;
    bool canStart() const;
    QString permissionText() const;
    bool checkingModel() const { return m_checkingModel; }

signals:
    void changed();

private:
    const VoiceQuizSpeechRecognizer &m_speech;
    ViewModelBinding<QuizSession> m_run;
    bool m_checkingModel = false;
};
