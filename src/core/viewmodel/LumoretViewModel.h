#pragma once

#include "AnswerChecker.h"
#include "LibraryBrowser.h"
#include "PointsLedger.h"
#include "QuizDocument.h"
#include "QuizSession.h"
#include "RunSetup.h"

#include <QObject>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

struct LoadedQuizFile;

struct DeletedFileInfo;
class RecentlyDeletedBin;

// The state of one window as its screens bind to it: the loaded quiz, and the parts that do the work, which
// screens reach through it: the library folder it shows (LibraryBrowser), the run (QuizSession), answer
// checking (AnswerChecker) and the lifetime points (PointsLedger). Every window makes its own; they share only the
// preferences and the library files; the language model and the recently deleted bin are handed in by whoever
// makes it (one made by QML takes its engine's, which must have both). Lives on the GUI thread.
class LumoretViewModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)

    // Library: the folder shown, and the loaded quiz
    Q_PROPERTY(LibraryBrowser *browser READ browser CONSTANT)
    Q_PROPERTY(QString selectedFile READ selectedFile WRITE setSelectedFile NOTIFY selectedFileChanged)
    Q_PROPERTY(QString bundleFolder READ bundleFolder NOTIFY bundleFolderChanged)
    Q_PROPERTY(bool hasQuiz READ hasQuiz NOTIFY dataChanged)
    Q_PROPERTY(QString loadError READ loadError NOTIFY loadErrorChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool libraryBusy READ libraryBusy NOTIFY libraryBusyChanged)

    // The setup form's choices and the countdown, each a small model of its own.
    Q_PROPERTY(RunSetup *setup READ setup CONSTANT)
    Q_PROPERTY(RunCountdown *countdown READ countdown CONSTANT)
    // The run and the points; a screen that needs only one of them takes it alone.
    Q_PROPERTY(QuizSession *run READ run CONSTANT)
    Q_PROPERTY(PointsLedger *ledger READ pointsLedger CONSTANT)

public:
    explicit LumoretViewModel(QObject *parent = nullptr);
    ~LumoretViewModel() override;

    // Where deleted quizzes go; one handed none deletes nothing.
    void setRecentlyDeletedBin(RecentlyDeletedBin *bin) { m_bin = bin; }
    RecentlyDeletedBin *recentlyDeletedBin() const { return m_bin; }
    void classBegin() override;
    void componentComplete() override {}

    // The parts: the library folder shown, the run, answer checking (its language model grades written
    // answers and picks subject questions; the window's screens use it too) and the lifetime points.
    LibraryBrowser &library() { return m_library; }
    const LibraryBrowser &library() const { return m_library; }
    QuizSession &session() { return m_session; }
    const QuizSession &session() const { return m_session; }
    AnswerChecker &checker() { return m_checker; }
    const AnswerChecker &checker() const { return m_checker; }
    PointsLedger &ledger() { return m_ledger; }
    const PointsLedger &ledger() const { return m_ledger; }
    LibraryBrowser *browser() { return &m_library; }
    RunSetup *setup() { return &m_setup; }
    RunCountdown *countdown() { return &m_countdown; }
    QuizSession *run() { return &m_session; }
    PointsLedger *pointsLedger() { return &m_ledger; }

    // ---- The loaded quiz ----------------------------------------------------------------------------
    QString selectedFile() const { return m_selectedFile; }
    // Every assignment, even of the same file, empties fullQuestions and skippedGroups.
    void setSelectedFile(const QString &path);
    QString bundleFolder() const { return m_bundleFolder; }
    bool hasQuiz() const { return m_session.data().has_value(); }
    QString loadError() const { return m_loadError; }
    QString errorMessage() const { return m_errorMessage; }
    Q_INVOKABLE void clearErrorMessage() { setErrorMessage(QString()); }
    bool libraryBusy() const { return m_libraryBusy; }

    // Opens one quiz file (any kind) into the view model. On failure the previous quiz stays loaded,
    // selectedFile goes back to it, and loadError says why. Returns whether the file was opened.
    Q_INVOKABLE bool loadQuiz(const QString &path);
    // selectedFile = path, then loadQuiz.
    Q_INVOKABLE bool openQuiz(const QString &path);
    // openQuiz with the file read and decoded on a worker while libraryBusy holds; the quiz is installed
    // on this thread in one step, then done(opened) runs. False, and done is not called, while the
    // library is busy with another job.
    bool openQuizInBackground(const QString &path, std::function<void(bool)> done);
    // Whether a file is large enough to be opened on a worker; a small one opens at once, without a
    // busy bar flashing by.
    static bool opensInBackground(const QString &path);

    // The recently deleted bin (none of them rescans).
    Result<QString> moveToRecentlyDeleted(const QString &path);
    void purgeRecentlyDeleted();
    Result<QString> restoreFromRecentlyDeleted(const DeletedFileInfo &entry);
    void deletePermanently(const DeletedFileInfo &entry);
    // The library root, worked out afresh at every use.
    static QString libraryRootPath();

    // The bundle picture of the current question as a file URL for QML; empty when there is none.
    Q_INVOKABLE QString currentQuestionImageUrl() const;

    // ---- Whole library and subject quizzes ----------------------------------------------------
    // Every quiz file and bundle folder below folder, depth first.
    static QStringList collectQuizFiles(const QString &folder);
    // Every quiz of the library, in its folders and the Archive too, by name, as paths inside the library
    // ("Unit 2/Quiz.lumoret"): what an exam can be linked to. Quizzes of one name in two folders are two.
    Q_INVOKABLE QStringList libraryQuizFiles() const;
    // One quiz file of any kind as a document; sets no view-model state and leaves no work folder.
    static Result<LumoretData> loadQuizData(const QString &path);
    // All questions of all quiz files below root, under "<base name> - <key>" keys, and a sentence for
    // each file that could not be read: its path below root and why.
    struct LibraryMerge
    {
        QuestionTable questions;
        QStringList leftOut;
    };
    static LibraryMerge mergeLibrary(const QString &root);
    // The files the last whole-library quiz left out, a sentence each on its own line; empty when none.
    QString leftOutOfMerge() const { return m_leftOutOfMerge; }

    // Builds the whole-library quiz off the GUI thread; wholeLibraryQuizBuilt reports the outcome.
    Q_INVOKABLE void buildWholeLibraryQuiz();
    // Builds a quiz of the library questions the model picks for subject; subjectQuizBuilt reports it.
    Q_INVOKABLE void buildSubjectQuiz(const QString &subject);

    static QString noQuizzesMessage();

signals:
    void selectedFileChanged();
    void bundleFolderChanged();
    void dataChanged();
    void loadErrorChanged();
    void errorMessageChanged();
    void libraryBusyChanged();
    void wholeLibraryQuizBuilt(bool installed);
    // failure: why nothing was installed, as the user reads it; empty when installed.
    void subjectQuizBuilt(bool installed, const QString &failure);

private:
    // Names the selected file everywhere it is reported, announcing a change.
    void assignSelectedFile(const QString &path);
    void setBundleFolder(const QString &folder);
    void setLoadError(const QString &message);
    void setErrorMessage(const QString &message);
    void setLibraryBusy(bool busy);
    // loadQuiz's second half: installs what the loader gave, or reports why it failed.
    bool installLoaded(const QString &path, Result<LoadedQuizFile> loaded);
    // Installs an opened quiz: data, bundle folder and the work folder it owns.
    void install(LumoretData data, const QString &bundleFolder, const QString &workFolder);
    // Installs a merged quiz with no file selected.
    void installMerged(QuestionTable questions);
    void removeWorkFolder();
    // Merges the library off the GUI thread, then hands the table to apply on the GUI thread.
    void startMerge(std::function<void(LibraryMerge)> apply);

    // In this order: the browser and the session use the ledger and the checker.
    PointsLedger m_ledger;
    AnswerChecker m_checker;
    RecentlyDeletedBin *m_bin = nullptr;
    LibraryBrowser m_library;
    QuizSession m_session;
    RunSetup m_setup{m_session};
    RunCountdown m_countdown{m_session};

    QString m_selectedFile;
    QString m_loadedFile; // the file data came from; empty for merged quizzes and before any load
    QString m_bundleFolder;
    QString m_workFolder; // unpacked folder owned by the loaded quiz
    QString m_loadError;
    QString m_errorMessage;
    QString m_leftOutOfMerge;
    bool m_libraryBusy = false;
};
