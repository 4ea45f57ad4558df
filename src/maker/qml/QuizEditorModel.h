#pragma once

#include "DraftQuestionList.h"
#include "MakerQuizFile.h"
#include "MediaAttachment.h"
#include "QuizPdf.h"

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The quiz editor's state: title, scanned text, the questions, the save rule, the alerts, the single
// file importer (quiz files and clips), sharing and PDF export. The screen only binds to it.
class LanguageModel;

class QuizEditorModel : public QObject, public QQmlParserStatus
{
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT

    Q_PROPERTY(QString scannedText READ scannedText WRITE setScannedText NOTIFY scannedTextChanged)
    Q_PROPERTY(QString quizTitle READ quizTitle WRITE setQuizTitle NOTIFY quizTitleChanged)
    Q_PROPERTY(DraftQuestionList *questions READ questions CONSTANT)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY questionsChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QStringList existingGroups READ existingGroups NOTIFY existingGroupsChanged)

    // Host and settings (read live from the preferences).
    Q_PROPERTY(bool libraryBackgroundActive READ libraryBackgroundActive WRITE setLibraryBackgroundActive
                   NOTIFY settingsChanged)
    Q_PROPERTY(bool showsLibraryBackground READ showsLibraryBackground NOTIFY settingsChanged)
    Q_PROPERTY(bool isTeacherMode READ isTeacherMode NOTIFY settingsChanged)
    Q_PROPERTY(bool explanationAvailable READ explanationAvailable NOTIFY settingsChanged)
    Q_PROPERTY(bool assistantAvailable READ assistantAvailable NOTIFY settingsChanged)
    Q_PROPERTY(bool toolbarAssist READ toolbarAssist NOTIFY settingsChanged)
    // [{"value": "typed", "label": "Typed Answer"}, ...]: the kinds the picker offers.
    Q_PROPERTY(QVariantList kindOptions READ kindOptions NOTIFY settingsChanged)
    Q_PROPERTY(QStringList presetQuestions READ presetQuestions CONSTANT)

    // Alerts and presentations.
    Q_PROPERTY(bool showSavedAlert READ showSavedAlert WRITE setShowSavedAlert NOTIFY alertsChanged)
    Q_PROPERTY(QString savedFileName READ savedFileName NOTIFY alertsChanged)
    Q_PROPERTY(QString savedMessage READ savedMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showSaveError READ showSaveError WRITE setShowSaveError NOTIFY alertsChanged)
    Q_PROPERTY(QString saveErrorMessage READ saveErrorMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showLoadError READ showLoadError WRITE setShowLoadError NOTIFY alertsChanged)
    Q_PROPERTY(QString loadErrorMessage READ loadErrorMessage NOTIFY alertsChanged)
    Q_PROPERTY(bool showOverwriteConfirm READ showOverwriteConfirm WRITE setShowOverwriteConfirm NOTIFY alertsChanged)
    Q_PROPERTY(QUrl pendingImportUrl READ pendingImportUrl NOTIFY alertsChanged)
    Q_PROPERTY(bool showImporter READ showImporter WRITE setShowImporter NOTIFY importerChanged)
    Q_PROPERTY(QString mediaTargetId READ mediaTargetIdText NOTIFY importerChanged)
    Q_PROPERTY(bool importingMedia READ importingMedia NOTIFY importerChanged)
    Q_PROPERTY(bool showAI READ showAI WRITE setShowAI NOTIFY showAIChanged)
    Q_PROPERTY(bool hasShareItem READ hasShareItem NOTIFY shareItemChanged)
    Q_PROPERTY(QString shareItemId READ shareItemId NOTIFY shareItemChanged)
    Q_PROPERTY(QString shareItemPath READ shareItemPath NOTIFY shareItemChanged)
    Q_PROPERTY(QString shareItemName READ shareItemName NOTIFY shareItemChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(double saveProgress READ saveProgress NOTIFY saveProgressChanged)

public:
    enum ExportKind { QuizSheet, AnswerKey, QuizAndAnswerKey };
    Q_ENUM(ExportKind)

    explicit QuizEditorModel(QObject *parent = nullptr);
    // The model behind the assistant and explanations; made by QML, the editor takes its engine's as it
    // begins, and asks whether the model answers.
    void setLanguageModel(LanguageModel *model);
    void classBegin() override;
    void componentComplete() override {}
    ~QuizEditorModel() override;

    QString scannedText() const { return m_scannedText; }
    void setScannedText(const QString &text);
    QString quizTitle() const { return m_quizTitle; }
    void setQuizTitle(const QString &title);
    DraftQuestionList *questions() const { return m_questions; }
    const QList<DraftQuestion> &drafts() const { return m_questions->drafts(); }
    int questionCount() const { return m_questions->count(); }
    bool canSave() const;
    QStringList existingGroups() const;

    bool libraryBackgroundActive() const { return m_libraryBackgroundActive; }
    void setLibraryBackgroundActive(bool active);
    bool showsLibraryBackground() const;
    bool isTeacherMode() const;
    bool explanationAvailable() const;
    bool assistantAvailable() const;
    bool toolbarAssist() const;
    QVariantList kindOptions() const;
    QStringList presetQuestions() const;

    bool showSavedAlert() const { return m_showSavedAlert; }
    void setShowSavedAlert(bool show);
    QString savedFileName() const { return m_savedFileName; }
    QString savedMessage() const;
    bool showSaveError() const { return m_showSaveError; }
    void setShowSaveError(bool show);
    QString saveErrorMessage() const { return m_saveErrorMessage; }
    bool showLoadError() const { return m_showLoadError; }
    void setShowLoadError(bool show);
    QString loadErrorMessage() const { return m_loadErrorMessage; }
    bool showOverwriteConfirm() const { return m_showOverwriteConfirm; }
    void setShowOverwriteConfirm(bool show);
    QUrl pendingImportUrl() const { return m_pendingImportUrl; }
    bool showImporter() const { return m_showImporter; }
    void setShowImporter(bool show);
    QUuid mediaTargetId() const { return m_mediaTargetId; }
    QString mediaTargetIdText() const;
    bool importingMedia() const { return !m_mediaTargetId.isNull(); }
    bool showAI() const { return m_showAI; }
    void setShowAI(bool show);
    bool hasShareItem() const { return !m_shareItemPath.isEmpty(); }
    QString shareItemId() const;
    QString shareItemPath() const { return m_shareItemPath; }
    QString shareItemName() const;
    bool busy() const { return m_pendingClips > 0 || m_saving; }
    bool saving() const { return m_saving; }
    double saveProgress() const { return m_saveProgress; }

    // Questions.
    Q_INVOKABLE void addQuestion();
    Q_INVOKABLE void deleteQuestion(int row);
    void deleteQuestions(const QList<int> &rows);
    Q_INVOKABLE bool moveQuestion(int from, int to);
    Q_INVOKABLE void setGroup(int row, const QString &name);
    Q_INVOKABLE void clearGroup(int row) { setGroup(row, QString()); }
    Q_INVOKABLE void removeMedia(int row);
    // Appends one draft per suggestion ({"type", "prompt", "answer", "wrongAnswers", "blankStart",
    // "blankEnd"}), in the order given; existing drafts are never changed.
    Q_INVOKABLE void addSuggestedQuestions(const QVariantList &suggestions);
    // Empties the title and the questions; the scanned text stays.
    Q_INVOKABLE void clearEditor();

    // Loading a quiz and choosing clips (one importer for both).
    Q_INVOKABLE void openQuizImporter();
    Q_INVOKABLE void chooseMedia(int row);
    // The importer's result: the chosen files, or its failure, or a cancel.
    Q_INVOKABLE void handleImport(const QList<QUrl> &urls);
    Q_INVOKABLE void importFailed(const QString &description);
    Q_INVOKABLE void importCancelled();
    Q_INVOKABLE void confirmPendingImport();
    Q_INVOKABLE void cancelPendingImport();
    // Replaces title and questions with the file's, or reports why not and changes nothing.
    Q_INVOKABLE bool loadQuiz(const QString &path);

    // Saving, sharing and export. A save runs on a worker thread with the drafts as they were; true when
    // it started, and savingChanged tells when it ended (alerts and saved() as before).
    Q_INVOKABLE bool saveQuiz();
    // "OK" on "Quiz Saved": the editor starts empty.
    Q_INVOKABLE void acknowledgeSaved();
    Q_INVOKABLE bool shareQuizFile();
    Q_INVOKABLE bool exportPDF(int kind);
    Q_INVOKABLE void dismissShare();

    Q_INVOKABLE void openAssistant() { setShowAI(true); }

    // Whether the importer's file chooser can open here (see ShareActions::fileChooserAvailable).
    Q_INVOKABLE bool fileChooserAvailable() const;

    // Name filters for the importer: clips while a question waits for one, quiz files otherwise.
    Q_INVOKABLE QStringList importerNameFilters() const;
    // Where the importer starts: the library folder for quiz files; no opinion for clips.
    Q_INVOKABLE QUrl importerFolder() const;

signals:
    void scannedTextChanged();
    void quizTitleChanged();
    void questionsChanged();
    void canSaveChanged();
    void existingGroupsChanged();
    void settingsChanged();
    void alertsChanged();
    void importerChanged();
    void showAIChanged();
    void shareItemChanged();
    void busyChanged();
    void savingChanged();
    void saveProgressChanged();
    // After every successful save (the host's onSave).
    void saved(const QString &path);
    // A clip import ended, attached or not.
    void mediaImportFinished();

private:
    QPointer<LanguageModel> m_model;
    void importMedia(const QList<QUrl> &urls, bool cancelled, const QString &failure);
    void attachClipFinished(const QUuid &target, const Result<QuestionMedia> &result);
    void showLoadFailure(const QString &message);
    void showSaveFailure(const QString &message);
    void saveFinished(const Result<MakerQuizFile::SavedQuiz> &result);
    void setSaveProgress(double fraction);
    void publishSaveActivity();
    void setShareItem(const QString &path);
    void refreshDerived();
    void settingChanged(const QString &key);

    DraftQuestionList *m_questions;
    QString m_scannedText;
    QString m_quizTitle;
    bool m_libraryBackgroundActive = false;

    bool m_showSavedAlert = false;
    QString m_savedFileName;
    bool m_showSaveError = false;
    QString m_saveErrorMessage;
    bool m_showLoadError = false;
    QString m_loadErrorMessage;
    bool m_showOverwriteConfirm = false;
    QUrl m_pendingImportUrl;
    bool m_showImporter = false;
    QUuid m_mediaTargetId;
    bool m_showAI = false;
    QUuid m_shareItemId;
    QString m_shareItemPath;
    int m_pendingClips = 0;
    bool m_saving = false;
    double m_saveProgress = 0;
    QString m_savingTitle;
    bool m_saveActivityShown = false;

    bool m_lastCanSave = false;
    QStringList m_lastGroups;
};
