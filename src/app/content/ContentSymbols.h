#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Named symbols of the content view's screens, drawn from the Material Icons font: one table for them all.
class ContentSymbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // The font's ligature name for a symbol, or empty for a name not in the table.
    Q_INVOKABLE static QString glyph(const QString &name);
};
