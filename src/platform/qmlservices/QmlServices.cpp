/*
 * Keeps services as properties of an engine's root context, named after their classes, and looks
 * them up for objects that QML made.
 */
#include "QmlServices.h"

#include <QQmlContext>
#include <QQmlEngine>

namespace QmlServices {

namespace {

QString propertyName(const QMetaObject &type)
{
    return QStringLiteral("lumoretService_") + QLatin1String(type.className());
}

} // namespace

// Registers one pointer under several names, stopping before QObject. A second service that shares
// a base class replaces the first under that base's name.
void provide(QQmlEngine &engine, QObject *service)
{
    if (!service)
        return;
    for (const QMetaObject *type = service->metaObject(); type && type != &QObject::staticMetaObject;
         type = type->superClass())
        engine.rootContext()->setContextProperty(propertyName(*type), service);
}

QObject *provided(const QObject *madeByQml, const QMetaObject &type)
{
    const QQmlEngine *engine = qmlEngine(madeByQml);
    return engine ? engine->rootContext()->contextProperty(propertyName(type)).value<QObject *>() : nullptr;
}

void missing(const QObject *madeByQml, const char *service, const char *without)
{
    qFatal("%s was made on an engine that was handed no %s: %s", madeByQml->metaObject()->className(), service,
           without);
}

} // namespace QmlServices
