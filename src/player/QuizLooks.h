#pragma once

#include <QObject>
#include <QString>

class Preferences;

// How the player draws itself, from the preferences: the simple look with its bigger words, the engagement
// animations and the teacher's answers. Read at every use; changed() follows the preferences.
class QuizLooks : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool simpleMode READ simpleMode NOTIFY changed)
    Q_PROPERTY(bool engagement READ engagement NOTIFY changed)
    Q_PROPERTY(bool showTeacherAnswers READ showTeacherAnswers NOTIFY changed)
    Q_PROPERTY(bool showLibraryBackground READ showLibraryBackground NOTIFY changed)
    Q_PROPERTY(QString submitTitle READ submitTitle NOTIFY changed)

public:
    explicit QuizLooks(Preferences &prefs, QObject *parent = nullptr);

    bool simpleMode() const;
    bool engagement() const;
    bool showTeacherAnswers() const;
    bool showLibraryBackground() const;
    QString submitTitle() const;

signals:
    void changed();

private:
    Preferences &m_prefs;
};
