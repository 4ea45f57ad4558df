#include "DialogLooks.h"

#include "AppTheme.h"

#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>

namespace {
// Whether the popup is one of Qt's dialogs (QQuickColorDialogImpl, QQuickFileDialogImpl...): the style's file
// derives a type of its own from it.
bool isQtDialog(const QObject *popup)
{
    for (const QMetaObject *type = popup->metaObject(); type; type = type->superClass())
        if (QByteArray(type->className()).endsWith("DialogImpl"))
            return true;
    return false;
}

// The items of Qt's own dialogs in the window: a popup's item lies in the window's overlay, a child of the
// window's root item, with the popup as its owner.
QList<QQuickItem *> dialogItems(QQuickWindow *window)
{
    QList<QQuickItem *> items;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        for (QQuickItem *item : layer->childItems()) {
            QObject *owner = item->parent();
            if (owner && owner->inherits("QQuickPopup") && isQtDialog(owner))
                items << item;
        }
    }
    return items;
}

void buttonBoxes(QQuickItem *item, QList<QQuickItem *> &found)
{
    if (item->inherits("QQuickDialogButtonBox"))
        found << item;
    for (QQuickItem *child : item->childItems())
        buttonBoxes(child, found);
}
} // namespace

void DialogLooks::makeReadable(QObject *dialog)
{
    auto *window = dialog ? qobject_cast<QQuickWindow *>(dialog->property("parentWindow").value<QWindow *>()) : nullptr;
    // A native dialog draws no popup in the window.
    if (!window)
        return;
    for (QQuickItem *item : dialogItems(window)) {
        QObject *popup = item->parent();
        // The attached "Material" names resolve through the imports of the style's file that made the popup.
        QQmlContext *context = qmlContext(popup);
        if (!context)
            continue;
        const int materialDark = 1;
        const bool dark = QQmlProperty::read(popup, QStringLiteral("Material.theme"), context).toInt() == materialDark;
        const QColor tint = AppTheme::readableTint(AppTheme::shared().accent(), dark);
        // The popup's own, for what else it draws in the accent; and each button box's, which may have taken
        // its accent from the window before the popup held it.
        QList<QQuickItem *> boxes;
        buttonBoxes(item, boxes);
        for (QObject *target : QList<QObject *>{popup} + QList<QObject *>(boxes.begin(), boxes.end())) {
            QQmlProperty accent(target, QStringLiteral("Material.accent"), context);
            if (accent.isValid())
                accent.write(tint);
        }
    }
}
