#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QQmlParserStatus>
#include <QUrl>

class ExamStore;

// The planner screen's state and its list: one row per exam of the application's exam store, in its order
// (by date). Roles: examId, title, dateText (abbreviated date, no time), quizFileName (empty when none),
// remindersOn. appear() is the screen's appearance action: it re-schedules the reminders (their window
// moves with the days) and writes the widgets' exam list; deleting writes it again.
class PlannerViewState : public QAbstractListModel, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(bool notificationsOff READ notificationsOff NOTIFY notificationsOffChanged)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY failureMessageChanged)

public:
    enum Role { ExamIdRole = Qt::UserRole + 1, TitleRole, DateTextRole, QuizFileNameRole, RemindersOnRole };
    Q_ENUM(Role)

    // Made by QML: the store is its engine's (ExamStore::providedFor), taken as it begins.
    explicit PlannerViewState(QObject *parent = nullptr);
    explicit PlannerViewState(ExamStore &planner, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override {}

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool empty() const;
    // No session bus: reminders are kept but nothing can pop up.
    bool notificationsOff() const;
    // Why the exams could not be saved or re-scheduled from this screen, else the store's own notice (an
    // exam's calendar event or reminders), until dismissed; empty when nothing failed.
    QString failureMessage() const;
    Q_INVOKABLE void dismissFailure();
    // "Subscribe in Calendar…": the calendar file is made, so a calendar program finds it there, and its
    // folder shown in the file manager. Empty, or why not: when no file manager showed the folder, where the
    // file is, to add it by hand.
    Q_INVOKABLE QString subscribeInCalendar() const;
    QString calendarFolderNotOpened() const;

    Q_INVOKABLE void appear();
    // Rows as shown before anything is removed.
    Q_INVOKABLE void deleteExams(const QList<int> &rows);
    Q_INVOKABLE void syncWidget() const;

    static QString dateText(const QDateTime &date);

signals:
    void emptyChanged();
    void notificationsOffChanged();
    void failureMessageChanged();

private:
    void attach(ExamStore &planner);
    void setFailure(const QString &message);

    ExamStore *m_planner = nullptr;
    bool m_wasEmpty = true;
    QString m_failureMessage; // of this screen's own requests
};
