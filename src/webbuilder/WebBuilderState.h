#pragma once

#include "WebBuilderChoiceModel.h"
#include "WebBuilderChoices.h"
#include "WebBuilderOptions.h"
#include "WebBuilderQuestion.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

// The state of one web builder screen: its options, the imported quiz, the local files it offers, the
// selected panel, the page shown in the preview, the export and the transient message. Nothing is stored;
// a new screen starts empty with default options.
class WebBuilderState : public QObject
{
    Q_OBJECT
    Q_PROPERTY(WebBuilderOptions *opts READ opts CONSTANT)
    Q_PROPERTY(WebBuilderChoices *choices READ choices CONSTANT)
    Q_PROPERTY(QString title READ title NOTIFY quizChanged)
    Q_PROPERTY(int questionCount READ questionCount NOTIFY quizChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY quizChanged)
    // "Capitals · 12 questions"
    Q_PROPERTY(QString loadedText READ loadedText NOTIFY quizChanged)
    Q_PROPERTY(QString importNotes READ importNotes NOTIFY quizChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // An import is being read (off the GUI thread); the import controls wait for it.
    Q_PROPERTY(bool importing READ importing NOTIFY importingChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY toastChanged)
    Q_PROPERTY(int tab READ tab WRITE setTab NOTIFY tabChanged)
    // The page the preview shows; rebuilt at once on import and shortly after option changes, so typing
    // in a text field never waits for a rebuild.
    Q_PROPERTY(QString pageHtml READ pageHtml NOTIFY pageHtmlChanged)
    // The written file the share menu offers; the menu clears it when it closes.
    Q_PROPERTY(QString shareFile READ shareFile WRITE setShareFile NOTIFY shareFileChanged)
    Q_PROPERTY(WebBuilderChoiceModel *localFiles READ localFiles CONSTANT)
    Q_PROPERTY(QStringList sectionNames READ sectionNames CONSTANT)
    Q_PROPERTY(QStringList pickerNameFilters READ pickerNameFilters CONSTANT)
    // Where the import dialog starts: the library (not the folder the program was started in).
    Q_PROPERTY(QUrl pickerFolder READ pickerFolder NOTIFY localFolderChanged)
    // The folder whose quiz files the local list offers: the library root, which the window keeps on the
    // folder the user chose (empty: the root of the moment). Another folder is listed at once.
    Q_PROPERTY(QString localFolder READ localFolder WRITE setLocalFolder NOTIFY localFolderChanged)

public:
    static constexpr int toastMilliseconds = 2000;
    static constexpr int rebuildDelayMilliseconds = 150;

    explicit WebBuilderState(QObject *parent = nullptr);
    ~WebBuilderState() override;

    WebBuilderOptions *opts() const { return m_opts; }
    WebBuilderChoices *choices() const { return m_choices; }
    QString title() const { return m_title; }
    const QList<WebBuilderQuestion> &questions() const { return m_questions; }
    int questionCount() const { return int(m_questions.size()); }
    bool loaded() const { return !m_questions.isEmpty(); }
    QString loadedText() const;
    QString importNotes() const { return m_importNotes; }
    QString error() const { return m_error; }
    bool importing() const { return m_importing; }
    QString toast() const { return m_toast; }
    int tab() const { return m_tab; }
    void setTab(int tab);
    QString pageHtml() const { return m_pageHtml; }
    QString shareFile() const { return m_shareFile; }
    void setShareFile(const QString &path);
    WebBuilderChoiceModel *localFiles() const { return m_localFiles; }
    QStringList sectionNames() const;
    QStringList pickerNameFilters() const;
    QUrl pickerFolder() const;

    // Where exports go: the private work folder; tests point it elsewhere.
    void setExportFolder(const QString &folder) { m_exportFolder = folder; }
    QString localFolder() const;
    void setLocalFolder(const QString &folder);

    // Lists the local quiz files again (each time the screen comes on screen).
    Q_INVOKABLE void refreshLocalFiles();
    // Imports a picked file (a URL or a path) on a worker thread; importFinished follows. On failure the
    // reason shows as error and the quiz stays. A newer import makes an older one's outcome void.
    Q_INVOKABLE void importFile(const QVariant &file);
    // Writes the page into the export folder, replacing a file of the same name, and offers it to share;
    // "Export failed" as a toast otherwise.
    Q_INVOKABLE bool exportHTML();
    Q_INVOKABLE void showToast(const QString &message);
    // Rebuilds the preview page now instead of after the short delay.
    Q_INVOKABLE void rebuildNow();

signals:
    void quizChanged();
    void errorChanged();
    void importingChanged();
    // The newest import has been applied (ok) or refused.
    void importFinished(bool ok);
    void toastChanged();
    void tabChanged();
    void pageHtmlChanged();
    void shareFileChanged();
    void localFolderChanged();
    // The page was written; the screen opens the share menu.
    void exported(const QString &path);

private:
    void setError(const QString &error);
    void setImporting(bool importing);

    WebBuilderOptions *m_opts;
    WebBuilderChoices *m_choices;
    QString m_title;
    QList<WebBuilderQuestion> m_questions;
    QString m_importNotes;
    QString m_error;
    bool m_importing = false;
    quint64 m_importGeneration = 0;
    QString m_toast;
    int m_tab = 0;
    QString m_pageHtml;
    QString m_shareFile;
    QString m_exportFolder;
    QString m_localFolder;
    QTimer m_rebuild;
    WebBuilderChoiceModel *m_localFiles;
    QThreadPool m_importPool; // one import at a time; waited for when the state goes
    QFuture<void> m_import;   // the newest
};
