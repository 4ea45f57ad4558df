#pragma once

#include <QAbstractListModel>
#include <QDateTime>
#include <QObject>
#include <QQmlParserStatus>
#include <QStringList>

class ExamStore;

// The quiz files an exam can be linked to: "None" first, then one row per library quiz, by name, then by
// folder (the root first). Roles: label (the name without its extension, then " — " and its folder when it is
// not at the root, so two quizzes of one name in two folders read apart), path (its path inside the
// library; empty for "None").
class QuizFileChoiceModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { LabelRole = Qt::UserRole + 1, PathRole };
    using QAbstractListModel::QAbstractListModel;

    // Paths inside the library ("Unit 2/Quiz.lumoret"); one that is not such a path is left out.
    void setFiles(const QStringList &libraryPaths);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    Q_INVOKABLE QString pathAt(int row) const;

private:
    struct Choice
    {
        QString path;
        QString name;   // its last part
        QString folder; // the parts before it; empty at the root
        QString label;
    };
    QList<Choice> m_choices;
};

// The add-exam form's state: a fresh form each time the sheet opens. The exam date is a day, held as its
// start in local time: tomorrow at first, the reminder time at 18:00. save() hands a new exam to the planner
// store.
class AddExamForm : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY changed)
    Q_PROPERTY(QDateTime examDate READ examDate NOTIFY changed)
    Q_PROPERTY(int examYear READ examYear NOTIFY changed)
    Q_PROPERTY(int examMonth READ examMonth NOTIFY changed) // 0-11, as MonthGrid counts
    Q_PROPERTY(int examDay READ examDay NOTIFY changed)
    Q_PROPERTY(QString examDateText READ examDateText NOTIFY changed)
    Q_PROPERTY(int notificationHour READ notificationHour WRITE setNotificationHour NOTIFY changed)
    Q_PROPERTY(int notificationMinute READ notificationMinute WRITE setNotificationMinute NOTIFY changed)
    Q_PROPERTY(bool remindersEnabled READ remindersEnabled WRITE setRemindersEnabled NOTIFY changed)
    Q_PROPERTY(bool addToCalendar READ addToCalendar WRITE setAddToCalendar NOTIFY changed)
    Q_PROPERTY(QString selectedFileName READ selectedFileName WRITE setSelectedFileName NOTIFY changed)
    Q_PROPERTY(QStringList quizFiles READ quizFiles WRITE setQuizFiles NOTIFY quizFilesChanged)
    Q_PROPERTY(QuizFileChoiceModel *quizChoices READ quizChoices CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(QString failureMessage READ failureMessage NOTIFY changed)

public:
    // Made by QML: the store is its engine's (ExamStore::providedFor), taken as it begins.
    explicit AddExamForm(QObject *parent = nullptr);
    explicit AddExamForm(ExamStore &planner, QObject *parent = nullptr);

    void classBegin() override;
    void componentComplete() override {}

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QDateTime examDate() const { return m_examDate; }
    int examYear() const;
    int examMonth() const;
    int examDay() const;
    QString examDateText() const;
    // The exam's day; month is 0-11.
    Q_INVOKABLE void setExamDay(int year, int month, int day);
    // The start of the day in local time (a day that starts in a gap: its first valid moment), as UTC.
    static QDateTime startOfDay(const QDate &day);
    int notificationHour() const { return m_hour; }
    void setNotificationHour(int hour);
    int notificationMinute() const { return m_minute; }
    void setNotificationMinute(int minute);
    bool remindersEnabled() const { return m_remindersEnabled; }
    void setRemindersEnabled(bool on);
    bool addToCalendar() const { return m_addToCalendar; }
    void setAddToCalendar(bool on);
    QString selectedFileName() const { return m_selectedFileName; }
    void setSelectedFileName(const QString &libraryPath); // empty: no quiz
    // The library's quizzes by their paths inside it (LumoretViewModel::libraryQuizFiles).
    QStringList quizFiles() const { return m_quizFiles; }
    void setQuizFiles(const QStringList &libraryPaths);
    QuizFileChoiceModel *quizChoices() { return &m_choices; }

    // The title, without Unicode spaces and tabs at its ends, is not empty (line breaks count as text).
    bool canSave() const;
    static bool titleIsBlank(const QString &title);

    // Hands the exam to the planner; false (nothing saved) while canSave() is false or when the planner
    // could not store it (failureMessage says why).
    Q_INVOKABLE bool save();
    QString failureMessage() const { return m_failureMessage; }

signals:
    void changed();
    void quizFilesChanged();

private:
    ExamStore *m_planner = nullptr;
    QString m_title;
    QDateTime m_examDate;
    int m_hour = 18;
    int m_minute = 0;
    bool m_remindersEnabled = true;
    bool m_addToCalendar = true;
    QString m_selectedFileName;
    QString m_failureMessage;
    QStringList m_quizFiles;
    QuizFileChoiceModel m_choices;
};
