#pragma once

#include "DraftQuestionList.h"
#include "EditorAlerts.h"
#include "EditorOffers.h"
#include "EditorShareItem.h"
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

// The quiz editor's state: title, scanned text, the questions, the save rule, the single file importer
// (quiz files and clips), saving, sharing and PDF export; what it offers, its alerts and the shared file
// are small models of their own. The screen only binds to it.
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
    // What saving waits for, for the line beside the disabled Save ("Add a title · Question 2 needs …").
    Q_PROPERTY(QString saveNeeds READ saveNeeds NOTIFY saveNeedsChanged)
    Q_PROPERTY(QStringList existingGroups READ existingGroups NOTIFY existingGroupsChanged)

    // What the editor offers here, its alerts and the file it made to share: small models of their own.
    Q_PROPERTY(EditorOffers *offers READ offers CONSTANT)
    Q_PROPERTY(EditorAlerts *alerts READ alerts CONSTANT)
    Q_PROPERTY(EditorShareItem *share READ share CONSTANT)

    // The importer, the assistant sheet and saving.
    Q_PROPERTY(bool showImporter READ showImporter WRITE setShowImporter NOTIFY importerChanged)
    Q_PROPERTY(QString mediaTargetId READ mediaTargetIdText NOTIFY importerChanged)
    Q_PROPERTY(bool importingMedia READ importingMedia NOTIFY importerChanged)
    Q_PROPERTY(bool showAI READ showAI WRITE setShowAI NOTIFY showAIChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // A quiz file is being read on a worker; the editor keeps what it shows until it is ready.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY savingChanged)
    Q_PROPERTY(double saveProgress READ saveProgress NOTIFY saveProgressChanged)
    // The title or questions changed since they were last loaded or saved (an empty editor holds nothing).
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY hasUnsavedChangesChanged)

public:
    enum ExportKind { QuizSheet, AnswerKey, QuizAndAnswerKey };
    Q_ENUM(ExportKind)

    explicit QuizEditorModel(QObject *parent = nullptr);
    // The model behind the assistant and explanations; made by QML, the editor takes its engine's (which
    // must have one) as it begins, and asks whether the model answers.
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
    QString saveNeeds() const { return m_lastSaveNeeds; }
    QStringList existingGroups() const;

    EditorOffers *offers() const { return m_offers; }
    EditorAlerts *alerts() const { return m_alerts; }
    EditorShareItem *share() const { return m_share; }

    bool showImporter() const { return m_showImporter; }
    void setShowImporter(bool show);
    QUuid mediaTargetId() const { return m_mediaTargetId; }
    QString mediaTargetIdText() const;
    bool importingMedia() const { return !m_mediaTargetId.isNull(); }
    bool showAI() const { return m_showAI; }
    void setShowAI(bool show);
    bool busy() const { return m_pendingClips > 0 || m_saving || loading(); }
    bool loading() const { return m_load != nullptr; }
    bool saving() const { return m_saving; }
    double saveProgress() const { return m_saveProgress; }
    bool hasUnsavedChanges() const;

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
    // Reads the file on a worker thread, then replaces title and questions with the file's, or reports why
    // not and changes nothing; loadingChanged tells when it ended. A newer load replaces a running one.
    Q_INVOKABLE void loadQuiz(const QString &path);
    // Drops the running load: the editor keeps its title and questions.
    Q_INVOKABLE void cancelLoad();

    // Saving, sharing and export. A save runs on a worker thread with the drafts as they were; true when
    // it started, and savingChanged tells when it ended (alerts and saved() as before). A quiz whose
    // questions show pictures asks first (alerts.showPicturesDropped): true as well, and the save waits
    // for confirmSaveWithoutPictures or cancelSaveWithoutPictures. saveEnded tells how it ended.
    Q_INVOKABLE bool saveQuiz();
    Q_INVOKABLE void confirmSaveWithoutPictures();
    Q_INVOKABLE void cancelSaveWithoutPictures();
    // Shows why the quiz can't be saved yet in the save failure alert; false when it can be.
    Q_INVOKABLE bool explainNotReady();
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
    // Where the importer starts: the library folder for quiz files, the library for clips.
    Q_INVOKABLE QUrl importerFolder() const;

signals:
    void scannedTextChanged();
    void quizTitleChanged();
    void questionsChanged();
    void canSaveChanged();
    void saveNeedsChanged();
    void existingGroupsChanged();
    void importerChanged();
    void showAIChanged();
    void busyChanged();
    void loadingChanged();
    void savingChanged();
    void saveProgressChanged();
    void hasUnsavedChangesChanged();
    // A save asked for ended: written (saved() came first), failed, or called off at the pictures question.
    void saveEnded(bool written);
    // After every successful save (the host's onSave).
    void saved(const QString &path);
    // A clip import ended, attached or not.
    void mediaImportFinished();

private:
    void importMedia(const QList<QUrl> &urls, bool cancelled, const QString &failure);
    void setLoad(QObject *load);
    void loadFinished(const Result<MakerQuizFile::EditorQuiz> &result);
    void attachClipFinished(const QUuid &target, const Result<QuestionMedia> &result);
    void saveFinished(const Result<MakerQuizFile::SavedQuiz> &result);
    void setSaveProgress(double fraction);
    void publishSaveActivity();
    void refreshDerived();
    void startSave();
    void changed();
    void markSaved(quint64 revision);

    DraftQuestionList *m_questions;
    QString m_scannedText;
    QString m_quizTitle;
    EditorOffers *m_offers;
    EditorAlerts *m_alerts;
    EditorShareItem *m_share;

    bool m_showImporter = false;
    QUuid m_mediaTargetId;
    bool m_showAI = false;
    int m_pendingClips = 0;
    QObject *m_load = nullptr; // the watcher of the running load
    bool m_saving = false;
    double m_saveProgress = 0;
    QString m_savingTitle;
    bool m_saveActivityShown = false;

    bool m_lastCanSave = false;
    QString m_lastSaveNeeds;
    // Every change of title or questions counts one; the count the file on disk holds.
    quint64 m_revision = 0;
    quint64 m_savedRevision = 0;
    quint64 m_savingRevision = 0;
    bool m_lastUnsaved = false;
    QStringList m_lastGroups;
};
