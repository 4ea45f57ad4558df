#pragma once

#include <QObject>

class QQmlEngine;

// The services handed to the screen models QML makes, which cannot take them in their constructor: whoever
// makes an engine provides them, and such a model takes its engine's as it begins
// (QQmlParserStatus::classBegin) through required(): one made on an engine without them stops the program
// rather than quietly showing less. Code that makes a model itself hands the service in directly.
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

// Stops the program with "<model's class> was made on an engine that was handed no <service>: <without>".
[[noreturn]] void missing(const QObject *madeByQml, const char *service, const char *without);

// The service of that class provided to madeByQml's engine, which must have one: service names it and without
// says what the model would quietly do without it, for the sentence that stops the program.
template <typename T>
T &required(const QObject *madeByQml, const char *service, const char *without)
{
    T *found = providedFor<T>(madeByQml);
    if (!found)
        missing(madeByQml, service, without);
    return *found;
}

} // namespace QmlServices
