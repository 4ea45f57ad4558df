/*
 * Runs one builder screen: it imports a quiz on a worker thread, renders it with the current
 * options into a preview page, and exports that page as a file. Import outcomes are posted back to
 * this object's thread, where the quiz, error and page members are changed. Option changes reach
 * the preview through a restarting timer, while an import rebuilds it at once. Most setters emit
 * only on a real change.
 */
#include "WebBuilderState.h"
#include "MessageText.h"

#include "FilePaths.h"
#include "LibraryStorage.h"
#include "SafeFileName.h"
#include "WebImport.h"
#include "WebPage.h"
#include "WorkFolder.h"
#include "WriteError.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

// m_opts is declared before m_choices, so it already exists when the choices are built on it.
WebBuilderState::WebBuilderState(QObject *parent)
    : QObject(parent), m_opts(new WebBuilderOptions(this)),
      m_choices(new WebBuilderChoices(*m_opts, this)), m_localFiles(new WebBuilderChoiceModel(this))
{
    // A single thread makes imports run one after another, in the order they were started.
    m_importPool.setMaxThreadCount(1);
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(rebuildDelayMilliseconds);
    connect(&m_rebuild, &QTimer::timeout, this, &WebBuilderState::rebuildNow);
    connect(m_opts, &WebBuilderOptions::changed, this, [this] {
        if (loaded())
            m_rebuild.start();
    });

}

WebBuilderState::~WebBuilderState()
{
    // The worker posts its outcome to this object: it must be done before the object goes.
    m_importPool.waitForDone();
}

QString WebBuilderState::loadedText() const
{
    return m_title + QStringLiteral(" \u00B7 ")
           + MessageText::counted(m_questions.size(), QStringLiteral("1 question"), QStringLiteral("%1 questions"));
}

void WebBuilderState::setTab(int tab)
{
    if (m_tab == tab)
        return;
    m_tab = tab;
    emit tabChanged();
}

void WebBuilderState::setShareFile(const QString &path)
{
    if (m_shareFile == path)
        return;
    m_shareFile = path;
    emit shareFileChanged();
}

QStringList WebBuilderState::sectionNames() const
{
    return {QStringLiteral("Theme"), QStringLiteral("Style"), QStringLiteral("Play"), QStringLiteral("Text")};
}

QStringList WebBuilderState::pickerNameFilters() const
{
    return {tr("Quizzes and spreadsheets (*.lumoretn *.lumoret *.lumbun *.apkg *.json *.xlsx *.csv *.tsv *.txt)"),
            tr("All files (*)")};
}

QUrl WebBuilderState::pickerFolder() const
{
    return QUrl::fromLocalFile(localFolder());
}

QString WebBuilderState::localFolder() const
{
    // The fallback is asked for at each call and not stored, so it follows the library root of the
    // moment.
    return m_localFolder.isEmpty() ? LibraryRoot::root() : m_localFolder;
}

void WebBuilderState::setLocalFolder(const QString &folder)
{
    if (folder == m_localFolder)
        return;
    const QString before = localFolder();
    m_localFolder = folder;
    // Compares the folders in effect, not the stored text: replacing an empty setting with the
    // root's own path announces nothing and lists nothing again.
    if (localFolder() == before)
        return;
    emit localFolderChanged();
    refreshLocalFiles();
}

void WebBuilderState::refreshLocalFiles()
{
    const QStringList paths = WebImport::loadLocalFiles(localFolder());
    QList<WebBuilderChoiceModel::Choice> files;
    for (const QString &path : paths)
        files.append({QFileInfo(path).completeBaseName(), path, QString(), {}, {}, {}});
    m_localFiles->setChoices(files);
}

void WebBuilderState::importFile(const QVariant &file)
{
    setError(QString());
    const QUrl url = file.toUrl();
    // A plain path is not a file URL, so its text is used unchanged; "C:/quiz.csv" would parse as
    // a URL with the scheme "c".
    const QString path = url.isLocalFile() ? url.toLocalFile() : file.toString();
    // The worker carries its own copy of the number, and the counter itself is touched only on
    // this object's thread, so it needs no lock.
    const quint64 generation = ++m_importGeneration;
    setImporting(true);
    // A large file takes a while to read and parse: the window stays responsive meanwhile.
    m_import = QtConcurrent::run(&m_importPool, [this, path, generation] {
        Result<WebImport::Imported> result =
            path.isEmpty() ? Result<WebImport::Imported>(Failure{WebImport::cantReadMessage()})
                           : WebImport::importFile(path);
        // The worker changes no members itself; the queued call applies the outcome on this
        // object's thread.
        QMetaObject::invokeMethod(
            this,
            [this, generation, result = std::move(result)] {
                // With imports 1 and 2 started, the outcome of 1 finds the counter at 2 and is
                // dropped. It leaves importing true, which the outcome of 2 then ends.
                if (generation != m_importGeneration)
                    return; // a newer import is on its way
                setImporting(false);
                if (!result) {
                    setError(result.error());
                    emit importFinished(false);
                    return;
                }
                m_title = result->title;
                m_questions = result->questions;
                m_importNotes = result->notes.join(QLatin1Char(' '));
                emit quizChanged();
                // Done before importFinished(true), so its listeners already find the new page.
                rebuildNow();
                emit importFinished(true);
            },
            Qt::QueuedConnection);
    });
}

void WebBuilderState::setImporting(bool importing)
{
    if (m_importing == importing)
        return;
    m_importing = importing;
    emit importingChanged();
}

void WebBuilderState::rebuildNow()
{
    // Cancels a delayed rebuild still waiting, as this one covers the same changes.
    m_rebuild.stop();
    const QString page = loaded() ? WebPage::buildHTML(m_title, m_questions, *m_opts) : QString();
    if (page == m_pageHtml)
        return;
    m_pageHtml = page;
    emit pageHtmlChanged();
}

bool WebBuilderState::exportHTML()
{
    const QString folder = m_exportFolder.isEmpty() ? WorkFolder::root() : m_exportFolder;
    const QString name = WebPage::exportFileName(m_title);
    bool written = false;
    QString path;
    // The name is used only if SafeFileName::component() returns it unchanged; otherwise the
    // export fails.
    if (!folder.isEmpty() && SafeFileName::component(name) == name) {
        path = QDir(folder).filePath(name);
        // QSaveFile writes to a temporary file and replaces the target on commit, so a failed
        // export leaves no half-written page under this name.
        QSaveFile out(path);
        if (FilePaths::clearForWrite(path) && out.open(QIODevice::WriteOnly)) {
            // Built afresh rather than taken from m_pageHtml, so an option changed within the
            // rebuild delay is included.
            out.write(WebPage::buildHTML(m_title, m_questions, *m_opts).toUtf8());
            written = WriteError::commitWhole(out);
        }
    }
    if (!written) {
        showToast(tr("Export failed"));
        return false;
    }
    // A new value each time, so the menu opens again for the same file.
    setShareFile(QString());
    setShareFile(path);
    emit exported(path);
    return true;
}

// Timers are not cancelled by a later message: with one shown at 0 ms and another at 1500 ms, the
// first timer clears the second message at 2000 ms.
void WebBuilderState::showToast(const QString &message)
{
    m_toast = message;
    emit toastChanged();
    // Each message's own delay clears whatever shows by then.
    QTimer::singleShot(toastMilliseconds, this, [this] {
        m_toast.clear();
        emit toastChanged();
    });
}

// importFile() first sets an empty error, so the same failure twice in a row is announced both
// times.
void WebBuilderState::setError(const QString &error)
{
    if (m_error == error)
        return;
    m_error = error;
    emit errorChanged();
}

#include "moc_WebBuilderState.cpp"
