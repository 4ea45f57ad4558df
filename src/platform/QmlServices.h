#pragma once

#include <QObject>

class QQmlEngine;

// The services handed to the screen models QML makes, which cannot take them in their constructor: whoever
// makes an engine provides them, and such a model takes its engine's as it begins
// (QQmlParserStatus::classBegin). Code that makes a model itself hands the service in directly.
namespace QmlServices {

// Provides service under its own class and each class it derives from, so it is found by its interface.
void provide(QQmlEngine &engine, QObject *service);
// The service of that class provided to the engine that made madeByQml; nullptr when none was, or when
// the object was not made by QML.
QObject *provided(const QObject *madeByQml, const QMetaObject &type);

template <typename T>
T *providedFor(const QObject *madeByQml)
{
    return qobject_cast<T *>(provided(madeByQml, T::staticMetaObject));
}

} // namespace QmlServices
