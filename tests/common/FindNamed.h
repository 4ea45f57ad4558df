#pragma once

#include <QObject>
#include <QQuickItem>
#include <QString>

namespace ScreenTest {

// By object name, through object children and visual children (a Repeater's rows are only the latter).
inline QObject *findNamed(QObject *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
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
