#pragma once

#include <QObject>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QString>
#include <QTest>

namespace ScreenTest {

// Qt WebEngine's own items inside its view are built without RTTI (as Chromium is), so the sanitizer cannot
// check a call on them; no item of ours lives in there, so searches stop at the view.
inline bool isWebView(const QObject *object)
{
    return object->inherits("QQuickWebEngineView");
}

// Visits every object below root (root included) through object children and visual children (a Repeater's
// rows are only the latter), depth first in the order of a recursive walk, until visit returns true. Most items
// are both kinds of child, so each object is visited once: walking both lists blindly doubles the work at every
// level.
template <typename Visit>
QObject *visitObjects(QObject *root, Visit visit)
{
    QList<QObject *> stack{root};
    QSet<QObject *> seen;
    while (!stack.isEmpty()) {
        QObject *object = stack.takeLast();
        if (!object || seen.contains(object))
            continue;
        seen.insert(object);
        if (visit(object))
            return object;
        if (isWebView(object))
            continue;
        // Pushed in reverse so the walk keeps the order of a recursive one: object children first.
        QList<QObject *> next(object->children());
        if (auto *item = qobject_cast<QQuickItem *>(object))
            for (QQuickItem *child : item->childItems())
                next << child;
        for (auto it = next.crbegin(); it != next.crend(); ++it)
            stack << *it;
    }
    return nullptr;
}

// By object name, anywhere below root.
inline QObject *findNamed(QObject *root, const QString &name)
{
    return visitObjects(root, [&](QObject *object) { return object->objectName() == name; });
}

// The open popup of that name below root: more than one screen may hold a popup of the same kind (the file
// picker), and only the open one is the user's.
inline QObject *findOpen(QObject *root, const QString &name)
{
    return visitObjects(root, [&](QObject *object) {
        return object->objectName() == name && object->property("opened").toBool();
    });
}

// An item of the window by name, searched from the window's root item so popups are included.
inline QQuickItem *findInWindow(QQuickWindow *window, const QString &name)
{
    QQuickItem *root = window->contentItem();
    while (root->parentItem())
        root = root->parentItem();
    return qobject_cast<QQuickItem *>(findNamed(root, name));
}

// A click at the item's centre, as a user's.
inline void click(QQuickWindow *window, QQuickItem *item, Qt::MouseButton button = Qt::LeftButton)
{
    QVERIFY(item);
    QTest::mouseClick(window, button, {}, item->mapToScene(item->boundingRect().center()).toPoint());
}

inline void click(QQuickItem *item)
{
    QVERIFY(item);
    click(item->window(), item);
}

} // namespace ScreenTest
