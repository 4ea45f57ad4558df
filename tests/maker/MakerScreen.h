#pragma once

// What the maker's screen tests share: the accent-colour object the screens import, and a window that loads
// one screen of the maker module and collects QML warnings.

#include <QColor>
#include <QObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QStringList>
#include <memory>

// The shell's accent colour object, as the screens import it.
class FakeTheme : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QColor accent READ accent CONSTANT)
public:
    QColor accent() const { return QColor(0x3F, 0x51, 0xB5); }
};

// Loads a screen of the maker module in a window; warnings are collected.
struct Screen
{
    QQmlEngine engine;
    QList<QQmlError> warnings;
    std::unique_ptr<QObject> root;
    QQuickWindow *window = nullptr;

    explicit Screen(const QByteArray &body)
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, &engine, [this](const QList<QQmlError> &w) { warnings += w; });
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Controls\nimport Lumoret.Maker\n"
                          "ApplicationWindow { width: 700; height: 760; visible: true\n" + body + "\n}", QUrl());
        root.reset(component.create());
        if (!root)
            qWarning() << component.errorString();
        window = qobject_cast<QQuickWindow *>(root.get());
    }

    QQuickItem *visibleItem(const QString &name, QQuickItem *from = nullptr) const
    {
        // from the window's root, so the overlay's popups are searched too
        QQuickItem *item = from ? from : (window->contentItem()->parentItem() ? window->contentItem()->parentItem() : window->contentItem());
        if (!item->isVisible())
            return nullptr;
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = visibleItem(name, child))
                return found;
        }
        return nullptr;
    }

    QString warningText() const
    {
        QStringList lines;
        for (const QQmlError &e : warnings)
            lines.append(e.toString());
        return lines.join(QLatin1Char('\n'));
    }
};
