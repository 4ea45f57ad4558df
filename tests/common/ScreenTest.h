#pragma once

// What every screen test shares: a private HOME (also when a test runs outside CTest), the real
// "Lumoret.Platform" singletons (accent colour, preferences, notifications) and a window that loads one
// screen from QML text, with every QML warning collected.

#include "FindNamed.h"
#include "QmlServices.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <memory>

// Once per file, also beside the application's ScreenPlugins.h.
#ifndef LUMORET_PLATFORM_PLUGIN_IMPORTED
#define LUMORET_PLATFORM_PLUGIN_IMPORTED
Q_IMPORT_QML_PLUGIN(LumoretPlatformPlugin)
#endif

namespace ScreenTest {

// Before anything reads the environment: CTest gives every test a fresh HOME (tests/run-test.cmake); a test
// started by hand gets a temporary one, so screens that write preferences never touch the user's.
inline const bool privateHome = [] {
    if (qEnvironmentVariableIsSet("LUMORET_SOURCE_DIR"))
        return true;
    static QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qputenv(name, home.path().toUtf8() + (qstrcmp(name, "HOME") ? QByteArray("/") + name : QByteArray()));
    return home.isValid();
}();

// The application's style, so screens look here as they do in the application; before the first engine.
inline void useAppStyle()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
}

// An engine that finds the application's QML modules and keeps every warning it reports.
class Engine : public QQmlEngine
{
public:
    explicit Engine(QObject *parent = nullptr) : QQmlEngine(parent)
    {
        addImportPath(QStringLiteral("qrc:/"));
        connect(this, &QQmlEngine::warnings, this, [this](const QList<QQmlError> &w) { warnings += w; });
    }

    QList<QQmlError> warnings;

    QString warningText() const
    {
        QStringList lines;
        for (const QQmlError &e : warnings)
            lines << e.toString();
        return lines.join(u'\n');
    }
};

// One screen in an ApplicationWindow of its own: imports is added to QtQuick and QtQuick.Controls, body
// goes inside the window. Nothing is made (and the reason is printed) when the text does not load.
struct Screen
{
    Engine engine;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;

    Screen(const QByteArray &imports, const QByteArray &body, QSize size = QSize(700, 760),
           const QVariantMap &properties = {})
    {
        load(imports, body, size, properties);
    }
    // The same, with the services the screen's models are handed (a language model, a statistics
    // store...), as the application's engines provide them.
    Screen(std::initializer_list<QObject *> services, const QByteArray &imports, const QByteArray &body,
           QSize size = QSize(700, 760), const QVariantMap &properties = {})
    {
        for (QObject *service : services)
            QmlServices::provide(engine, service);
        load(imports, body, size, properties);
    }
    ~Screen()
    {
        root.reset();
        // deferred deletes of the screen's objects, before the engine goes
        QTest::qWait(10);
    }

    void load(const QByteArray &imports, const QByteArray &body, QSize size, const QVariantMap &properties)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\n" + imports
                              + QStringLiteral("\nApplicationWindow { width: %1; height: %2; visible: true\n")
                                    .arg(size.width())
                                    .arg(size.height())
                                    .toUtf8()
                              + body + "\n}",
                          QUrl());
        root.reset(component.createWithInitialProperties(properties));
        if (!root)
            qWarning() << component.errorString();
        window = qobject_cast<QQuickWindow *>(root.get());
    }

    template <typename T = QQuickItem>
    T *find(const QString &name) const
    {
        return qobject_cast<T *>(findNamed(root.get(), name));
    }

    // The first visible item of that name, searched from the window's root so popups are found too.
    QQuickItem *visibleItem(const QString &name, QQuickItem *from = nullptr) const
    {
        QQuickItem *item = from ? from
                                : (window->contentItem()->parentItem() ? window->contentItem()->parentItem()
                                                                       : window->contentItem());
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        if (isWebView(item))
            return nullptr;
        for (QQuickItem *child : item->childItems())
            if (QQuickItem *found = visibleItem(name, child))
                return found;
        return nullptr;
    }

    QString warningText() const { return engine.warningText(); }
};

// The lines of the QML files below folder (relative to the source tree) that match pattern, as
// "file:line: text". Empty, and *skipped set, when the test runs without the source tree (not by ctest).
inline QStringList qmlLinesMatching(const QString &folder, const QRegularExpression &pattern, bool *skipped)
{
    const QString source = qEnvironmentVariable("LUMORET_SOURCE_DIR");
    *skipped = source.isEmpty();
    QStringList found;
    if (*skipped)
        return found;
    QDirIterator files(source + u'/' + folder, {QStringLiteral("*.qml")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            found << file.fileName() + QStringLiteral(": unreadable");
        for (int line = 1; !file.atEnd(); ++line) {
            const QString text = QString::fromUtf8(file.readLine()).trimmed();
            if (pattern.match(text).hasMatch())
                found << QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(line).arg(text);
        }
    }
    return found;
}

// A child process's whole work in the tests of models that must not be made without their services: one
// object of qml on engine. 0 when it was made, 3 (the component's errors on stderr) when it was refused.
inline int createOnce(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    const std::unique_ptr<QObject> made(component.create());
    if (!made)
        qWarning("%s", qPrintable(component.errorString()));
    return made ? 0 : 3;
}

// The texts below folder that a screen shows as spelt, not through qsTr: a literal bound or assigned to a
// text-like property, also as a branch of a choice (text: a ? "One" : "Two").
inline QStringList untranslatedTexts(const QString &folder, bool *skipped)
{
    static const QRegularExpression literal(QStringLiteral(
        "^(?!.*qsTr\\().*?\\b(?:text|title|placeholderText|description|header|footer|message|backTitle|ToolTip\\.text"
        "|Accessible\\.name)\\s*(?::|=(?!=))\\s*(?:\"[^\"]*[A-Za-z]|[^\"]*\\?\\s*\"[^\"]*[A-Za-z])"));
    return qmlLinesMatching(folder, literal, skipped);
}

} // namespace ScreenTest
