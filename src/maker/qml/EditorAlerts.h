#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The quiz editor's alerts: saved, save failed, load failed, the overwrite question before a loaded
// quiz replaces the one being made, and the question before a save leaves pictures out. The editor raises them; the screen shows and closes them.
class EditorAlerts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The quiz editor has one.")
    Q_PROPERTY(bool showSavedAlert READ showSavedAlert WRITE setShowSavedAlert NOTIFY changed)
    Q_PROPERTY(QString savedFileName READ savedFileName NOTIFY changed)
    Q_PROPERTY(QString savedMessage READ savedMessage NOTIFY changed)
    Q_PROPERTY(bool showSaveError READ showSaveError WRITE setShowSaveError NOTIFY changed)
    Q_PROPERTY(QString saveErrorMessage READ saveErrorMessage NOTIFY changed)
    // "Couldn't Save Quiz", or "Printed Without Some Pictures" when a PDF was made but left pictures out.
    Q_PROPERTY(QString saveErrorTitle READ saveErrorTitle NOTIFY changed)
    Q_PROPERTY(bool showLoadError READ showLoadError WRITE setShowLoadError NOTIFY changed)
    Q_PROPERTY(QString loadErrorMessage READ loadErrorMessage NOTIFY changed)
    Q_PROPERTY(bool showOverwriteConfirm READ showOverwriteConfirm WRITE setShowOverwriteConfirm NOTIFY changed)
    Q_PROPERTY(QUrl pendingImportUrl READ pendingImportUrl NOTIFY changed)
    Q_PROPERTY(bool showPicturesDropped READ showPicturesDropped NOTIFY changed)
    Q_PROPERTY(QString picturesDroppedMessage READ picturesDroppedMessage NOTIFY changed)

public:
    using QObject::QObject;

    bool showSavedAlert() const { return m_showSavedAlert; }
    void setShowSavedAlert(bool show) { setFlag(m_showSavedAlert, show); }
    QString savedFileName() const { return m_savedFileName; }
    QString savedMessage() const;
    bool showSaveError() const { return m_showSaveError; }
    void setShowSaveError(bool show) { setFlag(m_showSaveError, show); }
    QString saveErrorMessage() const { return m_saveErrorMessage; }
    QString saveErrorTitle() const { return m_saveErrorTitle; }
    bool showLoadError() const { return m_showLoadError; }
    void setShowLoadError(bool show) { setFlag(m_showLoadError, show); }
    QString loadErrorMessage() const { return m_loadErrorMessage; }
    bool showOverwriteConfirm() const { return m_showOverwriteConfirm; }
    void setShowOverwriteConfirm(bool show) { setFlag(m_showOverwriteConfirm, show); }
    QUrl pendingImportUrl() const { return m_pendingImportUrl; }
    bool showPicturesDropped() const { return m_showPicturesDropped; }
    QString picturesDroppedMessage() const { return m_picturesDroppedMessage; }

    void showSaved(const QString &fileName, const QString &note = QString());
    void showSaveFailure(const QString &message);
    // The PDF was made; message says what it had to leave out.
    void showPrintedWithout(const QString &message);
    void showLoadFailure(const QString &message);
    // Asks before url replaces the quiz being made.
    void askOverwrite(const QUrl &url);
    // Closes the question; the url it asked about, if any.
    QUrl takePendingImport();
    // Asks before a save leaves the pictures out; closed again by closePicturesDropped.
    void askPicturesDropped(const QString &message);
    void closePicturesDropped() { setFlag(m_showPicturesDropped, false); }

signals:
    void changed();

private:
    void setFlag(bool &flag, bool on);

    bool m_showSavedAlert = false;
    QString m_savedFileName;
    QString m_savedNote;
    bool m_showSaveError = false;
    QString m_saveErrorMessage;
    QString m_saveErrorTitle;
    bool m_showLoadError = false;
    QString m_loadErrorMessage;
    bool m_showOverwriteConfirm = false;
    QUrl m_pendingImportUrl;
    bool m_showPicturesDropped = false;
    QString m_picturesDroppedMessage;
};
