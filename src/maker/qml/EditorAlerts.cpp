/*
 * Each alert is a flag with its texts; raising one sets the texts before the single changed
 * signal, so the screen never reads a raised flag with old words.
 */
#include "EditorAlerts.h"

#include "MakerQuizFile.h"

QString EditorAlerts::savedMessage() const { return MakerQuizFile::savedMessage(m_savedFileName, m_savedNote); }

void EditorAlerts::setFlag(bool &flag, bool on)
{
    // Closing an alert already closed signals nothing, so a bound dialog can write its state back
    // without a loop.
    if (flag == on)
        return;
    flag = on;
    emit changed();
}

void EditorAlerts::showSaved(const QString &fileName, const QString &note)
{
    m_savedFileName = fileName;
    m_savedNote = note;
    m_showSavedAlert = true;
    emit changed();
}

void EditorAlerts::showSaveFailure(const QString &message)
{
    m_saveErrorTitle = tr("Couldn't Save Quiz");
    m_saveErrorMessage = message;
    m_showSaveError = true;
    emit changed();
}

void EditorAlerts::showLoadFailure(const QString &message)
{
    m_loadErrorMessage = message;
    m_showLoadError = true;
    emit changed();
}

void EditorAlerts::askOverwrite(const QUrl &url)
{
    m_pendingImportUrl = url;
    m_showOverwriteConfirm = true;
    emit changed();
}

QUrl EditorAlerts::takePendingImport()
{
    // Copied before it is cleared: the url can be taken once, and a second call returns an empty
    // one.
    const QUrl url = m_pendingImportUrl;
    m_pendingImportUrl = QUrl();
    m_showOverwriteConfirm = false;
    emit changed();
    return url;
}

void EditorAlerts::askPicturesDropped(const QString &message)
{
    m_picturesDroppedMessage = message;
    m_showPicturesDropped = true;
    emit changed();
}

void EditorAlerts::showPrintedWithout(const QString &message)
{
    // Shares the save failure's flag and texts, so the later of the two replaces the earlier.
    m_saveErrorTitle = tr("Printed Without Some Pictures");
    m_saveErrorMessage = message;
    m_showSaveError = true;
    emit changed();
}
