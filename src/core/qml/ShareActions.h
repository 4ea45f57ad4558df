#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <QtQml/qqmlregistration.h>

class QQmlEngine;

// What the share menu does with its items (local paths, file URLs or web links): save a copy of a
// file, show its folder, put paths or links on the clipboard, open a web link.
class ShareActions : public QObject
{
    Q_OBJECT
    QML_ELEMENT

public:
    using QObject::QObject;

    // A file URL for a local path or file URL; a web item as given; an empty URL for nothing usable.
    Q_INVOKABLE static QUrl itemUrl(const QVariant &item);
    Q_INVOKABLE static bool isFile(const QVariant &item) { return itemUrl(item).isLocalFile(); }
    // Only web and mail links open: a shared item must not start a program or a local file.
    Q_INVOKABLE static bool isOpenableLink(const QVariant &item);
    Q_INVOKABLE static QString displayName(const QVariant &item);

    // Where the save dialog starts: the file's name in the documents folder.
    Q_INVOKABLE static QUrl suggestedCopyUrl(const QVariant &item);
    // Copies the file to destination, whole or not at all. The destination is replaced only because
    // the save dialog asked first; the menu calls this from nowhere else. Emits failed() on error.
    Q_INVOKABLE bool saveCopy(const QVariant &source, const QUrl &destination);
    Q_INVOKABLE bool showInFolder(const QVariant &item);
    // Paths of files and addresses of links, one a line.
    Q_INVOKABLE bool copyToClipboard(const QVariantList &items);
    Q_INVOKABLE bool openLink(const QVariant &item);

    // The file dialog needs a native dialog helper or the Qt.labs.folderlistmodel module; opening
    // one with neither crashes, so the screens ask first.
    Q_INVOKABLE bool fileChooserAvailable() const;
    static bool fileChooserAvailable(QQmlEngine *engine);

signals:
    void failed(const QString &message);
};
