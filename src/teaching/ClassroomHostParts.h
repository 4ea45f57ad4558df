#pragma once

#include "ClassroomProtocol.h"

#include <QObject>
#include <QString>
#include <QStringListModel>

#include <optional>

// Parts of the teacher's screens that bind apart from the game's phase, each kept by ClassroomHost.

// The question the projector shows (the first one before the start): its text, kind, choices and answer.
class ClassroomShownQuestion : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString prompt READ prompt NOTIFY changed)
    Q_PROPERTY(QString type READ type NOTIFY changed)
    Q_PROPERTY(QString correctText READ correctText NOTIFY changed)
    // The options that count as right: the reveal's tiles of all of them stay lit.
    Q_PROPERTY(QStringList rightChoices READ rightChoices NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
    // The kinds that are graded ("typed", "2choice", "blank").
    Q_PROPERTY(bool graded READ isGraded NOTIFY changed)
    // Said on the projector of a question the class does not score; empty for the others.
    Q_PROPERTY(QString scoreNote READ scoreNote NOTIFY changed)
    // Declared by its base class, the one QML has a type for.
    Q_PROPERTY(QAbstractItemModel *choices READ choicesModel CONSTANT)

public:
    using QObject::QObject;

    QString prompt() const { return m_question ? m_question->prompt : QString(); }
    QString type() const { return m_question ? m_question->type() : QString(); }
    QString correctText() const { return m_question ? m_question->correctText() : QString(); }
    QStringList rightChoices() const { return m_question ? m_question->accepted : QStringList(); }
    QString explanation() const { return m_question ? m_question->explanation : QString(); }
    bool isGraded() const { return m_question && m_question->isGraded(); }
    QString scoreNote() const { return m_question ? classroomScoreNote(m_question->type()) : QString(); }
    QStringListModel *choicesModel() { return &m_choices; }

    // question: null when the quiz has none at that place.
    void show(const ClassroomQuestion *question);

signals:
    void changed();

private:
    std::optional<ClassroomQuestion> m_question;
    QStringListModel m_choices;
};

// What the teacher sets in the lobby for the game about to start.
class ClassroomGameSettings : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool allowStudentSave READ allowStudentSave WRITE setAllowStudentSave NOTIFY changed)
    Q_PROPERTY(int secondsPerQuestion READ secondsPerQuestion WRITE setSecondsPerQuestion NOTIFY changed)

public:
    using QObject::QObject;

    bool allowStudentSave() const { return m_allowStudentSave; }
    void setAllowStudentSave(bool allow);
    int secondsPerQuestion() const { return int(m_secondsPerQuestion); }
    void setSecondsPerQuestion(int seconds);

signals:
    void changed();

private:
    bool m_allowStudentSave = true;
    qint64 m_secondsPerQuestion = 20;
};
