#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// What the view models did, for the subsystems above core (statistics, usage events, teacher
// assignments, widgets). Core only announces; the application connects the listeners once, before the
// first view model exists, so even the scan of a view model's constructor is heard. Signals are emitted
// on the thread doing the work and the listeners are direct, so they run in the order core reports.
class CoreEvents : public QObject
{
    Q_OBJECT

public:
    static CoreEvents &shared();

signals:
    // A run began; fileName is the quiz file's name, empty when no file is selected.
    void quizStarted(const QString &fileName, qsizetype questions, bool timer, bool shuffle, bool examLock,
                     bool wlp);
    // "Redo Missed" began a run of the missed questions.
    void quizRetried(qsizetype questions, bool wlp);
    void quizTimedOut(qsizetype answered, qsizetype total);
    // A run left before its end.
    void quizAbandoned(qsizetype answered, qsizetype total, qint64 seconds);
    // One answer got its verdict; seconds is how long the question was up.
    void answerChecked(const QString &deck, const QString &key, const QString &prompt, const QStringList &types,
                       bool correct, double seconds);
    // A run ended with results; announced before its points are added.
    void quizCompleted(qint64 score, qsizetype correct, qsizetype total, qint64 seconds, bool examLock, bool wlp,
                       qint64 points);
    // A completed run that counts as an assignment result (a first run of a file, not a practice run);
    // announced after its points are added.
    void assignmentResult(const QString &deck, qsizetype correct, qint64 attempts);
    // The library folder was listed; ok is false when it could not be read. quizPoints is the total
    // the view model shows.
    void libraryScanned(const QStringList &files, bool ok, qint64 quizPoints);

private:
    using QObject::QObject;
};
