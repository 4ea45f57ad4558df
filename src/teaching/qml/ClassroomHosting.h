#pragma once

#include "ClassroomHost.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QtQml/qqml.h>

// The host screen's game: loads the quiz file once when the screen is built, makes the ClassroomHost from it
// and starts finding students; the game stops when the screen goes away. A file that no longer loads gives
// no host (its caller checked it moments before).
class ClassroomHosting : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString quizFile READ quizFile WRITE setQuizFile NOTIFY hostChanged)
    Q_PROPERTY(QString hostName READ hostName WRITE setHostName NOTIFY hostChanged)
    Q_PROPERTY(ClassroomHost *host READ host NOTIFY hostChanged)

public:
    using QObject::QObject;
    ~ClassroomHosting() override;

    QString quizFile() const { return m_quizFile; }
    void setQuizFile(const QString &file);
    QString hostName() const { return m_hostName; }
    void setHostName(const QString &name);
    ClassroomHost *host() const { return m_host; }

    void classBegin() override {}
    void componentComplete() override;

signals:
    void hostChanged();

private:
    QString m_quizFile;
    QString m_hostName;
    ClassroomHost *m_host = nullptr;
    bool m_complete = false;
};
