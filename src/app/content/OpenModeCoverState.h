#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class ContentViewState;

// The open-mode cover's title and toolbar, following the view model and the open mode live.
class OpenModeCoverState : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(bool showsDone READ showsDone NOTIFY changed)
    Q_PROPERTY(bool showsExit READ showsExit NOTIFY changed)
    Q_PROPERTY(bool dismissible READ dismissible NOTIFY changed)
    Q_PROPERTY(bool teacherShowAnswers READ teacherShowAnswers NOTIFY changed)
    Q_PROPERTY(QString teacherEyeSymbol READ teacherEyeSymbol NOTIFY changed)
    // Said under the screen, e.g. the files a whole-library quiz left out; empty for none.
    Q_PROPERTY(QString notice READ notice NOTIFY changed)

public:
    explicit OpenModeCoverState(ContentViewState &state);

    QString title() const;
    bool showsDone() const;
    bool showsExit() const;
    bool dismissible() const;
    bool teacherShowAnswers() const;
    QString teacherEyeSymbol() const;
    QString notice() const;

signals:
    void changed();

private:
    ContentViewState &m_state;
};
