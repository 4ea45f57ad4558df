#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The Classroom section: the teacher picks one quiz file and hosts a live class with it. Only quiz JSON
// can be hosted; anything else is refused with a message and leaves the pane as it was.
class MacClassroomPane : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString hostName READ hostName WRITE setHostName NOTIFY hostNameChanged)
    Q_PROPERTY(bool hosting READ hosting NOTIFY hostQuizChanged)
    Q_PROPERTY(QString hostQuizTitle READ hostQuizTitle NOTIFY hostQuizChanged)
    Q_PROPERTY(QString hostQuizPath READ hostQuizPath NOTIFY hostQuizChanged)
    Q_PROPERTY(int hostQuizQuestionCount READ hostQuizQuestionCount NOTIFY hostQuizChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Files bigger than this are no quiz anyone hosts; they are refused before being read.
    static constexpr qint64 MaximumQuizSize = 64 * 1024 * 1024;

    using QObject::QObject;

    QString hostName() const { return m_hostName; }
    void setHostName(const QString &name);
    bool hosting() const { return !m_hostQuizPath.isEmpty(); }
    QString hostQuizTitle() const { return m_hostQuizTitle; }
    QString hostQuizPath() const { return m_hostQuizPath; }
    int hostQuizQuestionCount() const { return m_questionCount; }
    QString errorMessage() const { return m_errorMessage; }

    // The panel's result; an empty URL (cancelled) changes nothing. True when hosting starts.
    Q_INVOKABLE bool loadPickedQuiz(const QUrl &file);
    // The host sheet was closed.
    Q_INVOKABLE void endHosting();
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage({}); }

signals:
    void hostNameChanged();
    void hostQuizChanged();
    void errorMessageChanged();

private:
    void setErrorMessage(const QString &message);

    QString m_hostName;
    QString m_hostQuizTitle;
    QString m_hostQuizPath;
    int m_questionCount = 0;
    QString m_errorMessage;
};
