/*
 * Takes a flat snapshot of the live object tree and reads one object's properties on request.
 * refresh() empties the old rows and walks each top-level window, then each extra root still
 * alive; walk() adds rows depth first. m_rows and m_objects grow together, so a row number finds
 * its object until the next refresh.
 */
#include "ObjectInspector.h"
#include "MessageText.h"

#include <QGuiApplication>
#include <QMetaProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

ObjectInspector::ObjectInspector(QObject *parent) : QObject(parent) {}

QString ObjectInspector::countText() const
{
    const QString count = MessageText::counted(m_rows.size(), tr("1 object"), tr("%1 objects"));
    return m_truncated ? tr("%1 (first ones only)").arg(count) : count;
}

void ObjectInspector::setFilter(const QString &filter)
{
    if (m_filter == filter)
        return;
    m_filter = filter;
    // A new filter needs a new walk, as objects that did not match were never stored. The signal
    // from refresh() also announces the filter itself.
    refresh();
}

void ObjectInspector::addRoot(QObject *root)
{
    m_extraRoots.append(root);
}

void ObjectInspector::refresh()
{
    m_rows.clear();
    m_objects.clear();
    m_truncated = false;
    for (QWindow *window : QGuiApplication::topLevelWindows())
        walk(window, 0);
    for (const QPointer<QObject> &root : std::as_const(m_extraRoots))
        if (root)
            walk(root, 0);
    emit rowsChanged();
}

void ObjectInspector::walk(QObject *object, int depth)
{
    // Reaching the limit is not yet truncation: the flag is set only when a further object is
    // visited after 4000 rows.
    if (m_rows.size() >= MaxRows) {
        m_truncated = true;
        return;
    }
    const QString className = QString::fromLatin1(object->metaObject()->className());
    if (m_filter.isEmpty() || className.contains(m_filter, Qt::CaseInsensitive)
        || object->objectName().contains(m_filter, Qt::CaseInsensitive)) {
        // A filtered list gets depth 0 throughout, because a match's parents may have no row.
        // Objects that do not match are still descended into.
        m_rows.append(QVariantMap{{QStringLiteral("depth"), m_filter.isEmpty() ? depth : 0},
                                  {QStringLiteral("className"), className},
                                  {QStringLiteral("objectName"), object->objectName()}});
        m_objects.append(object);
    }
    // Visual children of an item are not always its QObject children.
    QList<QObject *> children = object->children();
    if (auto *item = qobject_cast<QQuickItem *>(object)) {
        // The contains check keeps a child found in both lists from being walked twice under this
        // item.
        for (QQuickItem *child : item->childItems())
            if (!children.contains(child))
                children.append(child);
    } else if (auto *window = qobject_cast<QQuickWindow *>(object)) {
        if (!children.contains(window->contentItem()))
            children.append(window->contentItem());
    }
    for (QObject *child : std::as_const(children))
        walk(child, depth + 1);
}

// Values are read now, not at the last refresh, and each read runs the property's getter.
// Inherited properties are included.
QVariantList ObjectInspector::properties(int row) const
{
    QVariantList result;
    if (row < 0 || row >= m_objects.size() || !m_objects.at(row))
        return result;
    QObject *object = m_objects.at(row);
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QVariant value = property.read(object);
        QString text;
        // Text is preferred; an object that has no text form shows its class and name, and
        // anything else, a null object pointer included, shows only its type name.
        if (value.canConvert<QString>())
            text = value.toString();
        else if (auto *child = value.value<QObject *>())
            text = QString::fromLatin1(child->metaObject()->className()) + QStringLiteral(" ") + child->objectName();
        else
            text = QString::fromLatin1(value.typeName() ? value.typeName() : "");
        result.append(QVariantMap{{QStringLiteral("name"), QString::fromLatin1(property.name())},
                                  {QStringLiteral("type"), QString::fromLatin1(property.typeName())},
                                  {QStringLiteral("value"), text.left(300)}});
    }
    return result;
}

#include "moc_ObjectInspector.cpp"
