/*
 * Two bindable objects of plain values: each setter stores what it is given and then emits the one
 * changed() that its object's notifying properties share.
 */
#include "ClassroomHostParts.h"

void ClassroomShownQuestion::show(const ClassroomQuestion *question)
{
    if (question)
        m_question = *question;
    else
        m_question.reset();
    const QStringList choices = question ? question->choices : QStringList();
    // Setting an equal list would still reset the model and make the views rebuild their rows.
    if (choices != m_choices.stringList())
        m_choices.setStringList(choices);
    emit changed();
}

void ClassroomGameSettings::setAllowStudentSave(bool allow)
{
    if (m_allowStudentSave == allow)
        return;
    m_allowStudentSave = allow;
    emit changed();
}

void ClassroomGameSettings::setSecondsPerQuestion(int seconds)
{
    if (m_secondsPerQuestion == seconds)
        return;
    m_secondsPerQuestion = seconds;
    emit changed();
}

#include "moc_ClassroomHostParts.cpp"
