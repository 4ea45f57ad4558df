#include "ClassroomHosting.h"

ClassroomHosting::~ClassroomHosting()
{
    if (m_host)
        m_host->stop();
}

void ClassroomHosting::setQuizFile(const QString &file)
{
    if (m_quizFile == file)
        return;
    m_quizFile = file;
    emit hostChanged();
}

void ClassroomHosting::setHostName(const QString &name)
{
    if (m_hostName == name)
        return;
    m_hostName = name;
    emit hostChanged();
}

void ClassroomHosting::componentComplete()
{
    // One game per screen: later changes of the file or the name do not start another.
    if (m_complete || m_quizFile.isEmpty())
        return;
    m_complete = true;
    auto quiz = LoadedQuiz::load(m_quizFile);
    if (!quiz)
        return;
    m_host = new ClassroomHost(*quiz, m_hostName, this);
    m_host->beginHosting();
    emit hostChanged();
}
