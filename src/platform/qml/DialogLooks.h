#pragma once

#include <QObject>
#include <QtQml/qqml.h>

// Qt's own colour, file and folder dialogs (QtQuick.Dialogs) draw their buttons' text in the accent of the
// window they open over and take no accent of their own: a light or a dark accent leaves their "OK" and
// "Cancel" unreadable. Once open, a dialog is given the accent's readable tint instead.
class DialogLooks : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    // Called as the dialog shows: onVisibleChanged: if (visible) DialogLooks.makeReadable(dialog).
    Q_INVOKABLE static void makeReadable(QObject *dialog);
};
