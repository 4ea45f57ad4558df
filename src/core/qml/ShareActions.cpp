/*
 * Turns what the share menu holds into URLs and acts on them. Every item goes through itemUrl
 * first, so paths, file URLs and web links are told apart in one place, and the actions that need
 * a file return false for anything else. A copy or folder that fails on the way is reported
 * through failed(); the clipboard and link actions only return false.
 */
#include "ShareActions.h"

#include "DesktopFolder.h"
#include "FilePaths.h"
#include "MessageText.h"
#include "WebLink.h"
#include "WriteError.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <limits>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QSaveFile>
#include <QStandardPaths>

QUrl ShareActions::itemUrl(const QVariant &item)
{
    // A value that is already a QUrl is kept as given; an invalid one becomes the empty URL the
    // callers test for.
    if (item.metaType() == QMetaType::fromType<QUrl>()) {
        const QUrl url = item.toUrl();
        return url.isValid() && !url.isEmpty() ? url : QUrl();
    }
    const QString text = item.toString().trimmed();
    if (text.isEmpty())
        return QUrl();
    // A path is a file even when it holds a colon; only "scheme:" at the start makes a URL.
    if (text.startsWith(u'/'))
        return QUrl::fromLocalFile(FilePaths::cleanAbsolute(text));
    // Text without a scheme falls through: "Unit 2/a.lumoret" has none and ends as a file URL.
    const QUrl url(text);
    if (url.isValid() && !url.scheme().isEmpty())
        return url;
    return QUrl::fromLocalFile(FilePaths::cleanAbsolute(text));
}

bool ShareActions::isOpenableLink(const QVariant &item)
{
    return WebLink::isOpenableScheme(itemUrl(item).scheme());
}

QString ShareActions::displayName(const QVariant &item)
{
    const QUrl url = itemUrl(item);
    // toDisplayString leaves out a password held in the link, so it does not show on screen.
    return url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString();
}

QUrl ShareActions::suggestedCopyUrl(const QVariant &item)
{
    const QUrl url = itemUrl(item);
    if (!url.isLocalFile())
        return QUrl();
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QUrl::fromLocalFile(folder + u'/' + QFileInfo(url.toLocalFile()).fileName());
}

bool ShareActions::saveCopy(const QVariant &source, const QUrl &destination)
{
    const QUrl from = itemUrl(source);
    const QUrl to = itemUrl(destination);
    if (!from.isLocalFile() || !to.isLocalFile())
        return false;
    const QString sourcePath = from.toLocalFile();
    const QString targetPath = to.toLocalFile();
    const auto copyFailed = [](const QString &why) { return tr("Couldn't save a copy: %1").arg(MessageText::oneLine(why, 150)); };
    const auto fail = [&](const QString &why) {
        emit failed(copyFailed(why));
        return false;
    };
    // Writing a file over itself through a temporary file would still work, but there is nothing to do.
    const QFileInfo sourceInfo(sourcePath);
    const QFileInfo targetInfo(targetPath);
    // Canonical paths see through links, so a link to the source counts as the source. A missing
    // file has an empty canonical path, hence the exists() test: two missing files would otherwise
    // compare equal and pass as copied.
    if (targetInfo.exists() && sourceInfo.canonicalFilePath() == targetInfo.canonicalFilePath())
        return true;

    QFile in(sourcePath);
    // The error is already worded by copyFailed, which is handed in; sending it through fail would
    // word it twice.
    if (const Result<void> opened = FilePaths::openRegular(in, std::numeric_limits<qint64>::max(), copyFailed); !opened) {
        emit failed(opened.error());
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target only on commit, so each early
    // return below leaves an existing target as it was.
    QSaveFile out(targetPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    // In pieces, so a large export never sits in memory whole.
    QByteArray chunk;
    // Reads at most 65,536 bytes a turn: 150,000 bytes can go as 65,536, 65,536 and 18,928.
    while (!(chunk = in.read(1 << 16)).isEmpty()) {
        if (out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return fail(out.errorString());
        }
    }
    // read() gives an empty array both at the end and on an error; without this test a cut-off
    // copy would be committed.
    if (in.error() != QFileDevice::NoError) {
        out.cancelWriting();
        return fail(in.errorString());
    }
    if (!WriteError::commitWhole(out))
        return fail(out.errorString());
    return true;
}

bool ShareActions::showInFolder(const QVariant &item)
{
    const QUrl url = itemUrl(item);
    if (!url.isLocalFile())
        return false;
    const QString folder = QFileInfo(url.toLocalFile()).absolutePath();
    const Result<void> shown = DesktopFolder::show(folder);
    if (!shown)
        emit failed(shown.error());
    return bool(shown);
}

bool ShareActions::copyToClipboard(const QVariantList &items)
{
    QStringList lines;
    for (const QVariant &item : items) {
        const QUrl url = itemUrl(item);
        if (url.isLocalFile())
            lines << QDir::toNativeSeparators(url.toLocalFile());
        else if (!url.isEmpty())
            lines << url.toString();
    }
    // Without a GUI application there is no clipboard.
    if (lines.isEmpty() || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    QGuiApplication::clipboard()->setText(lines.join(u'\n'));
    return true;
}

bool ShareActions::openLink(const QVariant &item)
{
    // The scheme is tested first, so a refused item never reaches the desktop's opener.
    return isOpenableLink(item) && QDesktopServices::openUrl(itemUrl(item));
}

bool ShareActions::fileChooserAvailable() const
{
    return fileChooserAvailable(qmlEngine(this));
}

bool ShareActions::fileChooserAvailable(QQmlEngine *engine)
{
    if (!engine)
        return false;
    // Probed once and remembered for the whole program, whichever engine asks later. The null test
    // stays above it, so a call without an engine is not remembered as a no.
    static const bool available = [engine] {
        QQmlComponent probe(engine);
        // The component is only compiled, never created; it is ready only if both imports resolve.
        probe.setData("import QtQml\nimport Qt.labs.folderlistmodel\nQtObject {}", QUrl());
        return probe.isReady();
    }();
    return available;
}
