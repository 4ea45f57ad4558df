#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>

namespace ScreenTest {

// Qt WebEngine's own items inside its view are built without RTTI (as Chromium is), so the sanitizer cannot
// check a call on them; no item of ours lives in there, so searches stop at the view.
inline bool isWebView(const QObject *object)
{
    return object->inherits("QQuickWebEngineView");
}

// By object name, through object children and visual children (a Repeater's rows are only the latter).
inline QObject *findNamed(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    if (isWebView(root))
        return nullptr;
    for (QObject *child : root->children())
        if (QObject *found = findNamed(child, name))
            return found;
    if (auto *item = qobject_cast<QQuickItem *>(root))
        for (QQuickItem *child : item->childItems())
            if (QObject *found = findNamed(child, name))
                return found;
    return nullptr;
}

} // namespace ScreenTest
