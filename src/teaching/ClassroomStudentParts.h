#pragma once

#include "PeerTransport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QFile;

// The parts of the student's screen that bind apart from the game's phase, each kept by ClassroomClient,
// which alone changes them.

// The invitation sheet: who asks to which class, until it is answered or withdrawn.
class ClassroomInvitation : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool pending READ isPending NOTIFY changed)
    Q_PROPERTY(QString hostName READ hostName NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    // The connection's code, to compare with the teacher's screen before joining, and a warning when the
    // teacher's name was confirmed before on another device.
    Q_PROPERTY(QString codeLine READ codeLine NOTIFY changed)
    // Why the class this student was in ended for them (the host went or was disconnected); "" otherwise.
    Q_PROPERTY(QString lostReason READ lostReason NOTIFY changed)

public:
    using QObject::QObject;

    bool isPending() const { return m_invite.has_value(); }
    QString hostName() const { return m_invite ? m_invite->peer.displayName() : QString(); }
    QString title() const { return m_title; }
    QString message() const { return message(hostName(), m_title); }
    // host + " invited you to " + the title in straight double quotes, no full stop.
    static QString message(const QString &hostName, const QString &title);
    QString codeLine() const;
    const std::optional<PeerInvitation> &invitation() const { return m_invite; }

    // title: "a class" when the host sent none that reads as UTF-8.
    void set(const PeerInvitation &invitation);
    void clear();
    QString lostReason() const { return m_lostReason; }
    void setLostReason(const QString &reason);
    Q_INVOKABLE void dismissLostReason() { setLostReason(QString()); }

signals:
    void changed();

private:
    std::optional<PeerInvitation> m_invite;
    QString m_title;
    QString m_lostReason;
};

// The reveal's verdict: the host's result for this student's answer and the answer the host reveals.
class ClassroomVerdict : public QObject
{
    Q_OBJECT
    // null until the result of the current question arrives, then true or false.
    Q_PROPERTY(QVariant wasCorrect READ wasCorrectValue NOTIFY changed)
    Q_PROPERTY(qint64 gained READ gained NOTIFY changed)
    Q_PROPERTY(qint64 myScore READ myScore NOTIFY changed)
    Q_PROPERTY(QString correctAnswer READ correctAnswer NOTIFY changed)
    Q_PROPERTY(QString explanation READ explanation NOTIFY changed)

public:
    using QObject::QObject;

    std::optional<bool> wasCorrect() const { return m_wasCorrect; }
    QVariant wasCorrectValue() const { return m_wasCorrect ? QVariant(*m_wasCorrect) : QVariant(); }
    qint64 gained() const { return m_gained; }
    qint64 myScore() const { return m_myScore; }
    QString correctAnswer() const { return m_correctAnswer; }
    QString explanation() const { return m_explanation; }

    // A new question: no result yet, the score stays.
    void startQuestion();
    void setResult(bool correct, qint64 gained, qint64 total);
    void setRevealed(const QString &correctAnswer, const QString &explanation);
    // A new class: no result and no score (the last reveal's answer stays until the next one).
    void clear();

signals:
    void changed();

private:
    std::optional<bool> m_wasCorrect;
    qint64 m_gained = 0;
    qint64 m_myScore = 0;
    QString m_correctAnswer;
    QString m_explanation;
};

// The quiz the host shares at the end: on its way, received, saved into the library, or why not.
class ClassroomSharedQuiz : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
    Q_PROPERTY(bool saved READ saved NOTIFY changed)
    // The host shares a quiz that is still on its way.
    Q_PROPERTY(bool pending READ isPending NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    explicit ClassroomSharedQuiz(QObject *parent = nullptr);
    ~ClassroomSharedQuiz() override;

    // The quiz's bytes, read whole from where they are kept (for checks; saving streams them).
    std::optional<QByteArray> file() const;
    bool hasFile() const { return m_file.has_value() || m_received; }
    // Its size in bytes; 0 without one.
    qint64 fileBytes() const;
    bool saved() const { return m_saved; }
    bool isPending() const { return m_pending; }
    QString errorText() const { return m_errorText; }
    // Where the last save put the quiz.
    QString savedPath() const { return m_savedPath; }

    // The game finished under title, with the quiz, or with it to follow, or without.
    void setFinished(const QString &title, const std::optional<QByteArray> &file, bool follows);
    // The quiz that followed from host arrived in localPath, or did not (error).
    void receive(const QString &localPath, const QString &error, const QString &host);
    // Writes the shared quiz into the library under a free name made from the class's title.
    Q_INVOKABLE void save();
    void clear();

signals:
    void changed();

private:
    void fail(const QString &sentence);
    void refuseUnreadable();

    QString m_title;
    std::optional<QByteArray> m_file; // sent with the end of the game
    // Sent after it: kept in the file it arrived in, held open so nothing is left behind on disk (the session
    // removes its name) and only its descriptor stays with the student, whatever its size.
    std::unique_ptr<QFile> m_received;
    bool m_saved = false;
    bool m_pending = false;
    QString m_errorText;
    QString m_savedPath;
};
