#pragma once

// Where the keys are, as a user of the keyboard alone sees it: the item that has them, whether it and its focus
// mark are in sight, and text typed as key presses. Shared by the keyboard tests of tests/app.

#include "AppTheme.h"

#include <QColor>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <algorithm>

namespace KeyFocus {

inline bool within(const QQuickItem *item, const QQuickItem *ancestor)
{
    for (; item; item = item->parentItem())
        if (item == ancestor)
            return true;
    return false;
}

inline QString describe(const QQuickItem *item)
{
    return item ? QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(item->metaObject()->className()), item->objectName())
                : QStringLiteral("nothing");
}

// The item and each one above it are shown.
inline bool seen(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (!item->isVisible() || item->opacity() <= 0)
            return false;
    return true;
}

// The nearest of the item and those above it named one of names.
inline QQuickItem *namedAncestor(QQuickItem *item, const QStringList &names)
{
    for (; item; item = item->parentItem())
        if (names.contains(item->objectName()))
            return item;
    return nullptr;
}

// Typed as key presses on the window, one character at a time (plain ASCII).
inline void typeText(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

// An accent ring shown on the item or inside it: the accent, or the accent moved until it shows on the theme's
// surfaces, or the text's colour on the accent fill of a checked segment or a selected row.
inline bool hasRing(QQuickItem *item, QQuickItem *control, const QColor &accent)
{
    if (item->inherits("QQuickRectangle") && item->isVisible() && item->opacity() > 0) {
        QObject *border = item->property("border").value<QObject *>();
        const QColor colour = border ? border->property("color").value<QColor>() : QColor();
        const bool onAccent = colour == AppTheme::textOn(accent)
            && (control->property("checked").toBool() || control->property("selected").toBool());
        const bool accentLike = colour.rgba() == accent.rgba() || colour == AppTheme::readableTint(accent, false, 3)
            || colour == AppTheme::readableTint(accent, true, 3)
            // a control whose accent is already the text tint (a tab's title) rings in that tint
            || colour.rgb() == AppTheme::readableTint(accent, false).rgb()
            || colour.rgb() == AppTheme::readableTint(accent, true).rgb();
        if (border && border->property("width").toReal() >= 2 && (accentLike || onAccent))
            return true;
    }
    const auto children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](QQuickItem *c) { return hasRing(c, control, accent); });
}

// Tab until the item of that name has the keys; false when it never does within that many presses.
inline bool tabTo(QQuickWindow *window, const QString &name, int tabs)
{
    const auto there = [window, &name] {
        return window->activeFocusItem() && window->activeFocusItem()->objectName() == name;
    };
    for (int i = 0; i < tabs && !there(); ++i)
        QTest::keyClick(window, Qt::Key_Tab);
    return there();
}

// The shared focus ring a control carries (`FocusMark`), or null.
inline QQuickItem *focusMark(QQuickItem *control)
{
    for (QQuickItem *child : control ? control->childItems() : QList<QQuickItem *>())
        if (child->objectName() == QLatin1String("focusMark"))
            return child;
    return nullptr;
}

// The open popup on top of the window (a dialog, a menu, a full-window cover), or null.
inline QQuickItem *topPopup(QQuickWindow *window)
{
    QQuickItem *top = nullptr;
    for (QQuickItem *layer : window->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (QQuickItem *popup : layer->childItems())
            if (popup->inherits("QQuickPopupItem") && popup->isVisible() && popup->opacity() > 0
                && (!top || popup->z() >= top->z()))
                top = popup;
    }
    return top;
}

// Empty when the item that has the keys is where a user sees it, else what is wrong: it is shown, its
// centre lies inside the window and inside every clipping view above it (not scrolled away), it is on the page
// a stack or swipe view shows, on the popup on top when one is open, and it shows that it has the keys (a text
// field by its caret, any other control or a list's current entry by an accent ring).
inline QString focusProblem(QQuickWindow *window)
{
    QQuickItem *item = window->activeFocusItem();
    if (!item || item == window->contentItem())
        return QStringLiteral("nothing has the keys");
    const QString who = describe(item);
    if (!seen(item))
        return who + QStringLiteral(" is hidden");
    const QPointF centre = item->mapToScene(item->boundingRect().center());
    if (!QRectF(QPointF(), QSizeF(window->size())).contains(centre))
        return who + QStringLiteral(" lies outside the window, at %1,%2").arg(centre.x()).arg(centre.y());
    for (const QQuickItem *above = item->parentItem(); above; above = above->parentItem()) {
        if (above->clip() && !above->mapRectToScene(above->boundingRect()).contains(centre))
            return who + QStringLiteral(" is out of sight in ") + describe(above);
        if (above->inherits("QQuickStackView") || above->inherits("QQuickSwipeView")) {
            const auto *page = above->property("currentItem").value<QQuickItem *>();
            if (!within(item, page))
                return who + QStringLiteral(" is on a page not shown in ") + describe(above);
        }
    }
    if (QQuickItem *popup = topPopup(window); popup && !within(item, popup))
        return who + QStringLiteral(" is under the open popup ") + describe(popup);

    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return {};
    const QColor accent = AppTheme::shared().accent();
    // A control's own ring; a container or a popup as a whole with the keys shows none of its own.
    const bool control = (item->inherits("QQuickControl") || item->activeFocusOnTab()) && !item->inherits("QQuickPopupItem");
    if (control && hasRing(item, item, accent))
        return {};
    // A list or grid marks its current entry, whether the view or the entry itself has the keys.
    for (const QQuickItem *view = item; view; view = view->parentItem()) {
        auto *current = view->property("currentItem").value<QQuickItem *>();
        if (current && within(item, view) && (item == view || within(item, current)))
            return hasRing(current, current, accent) ? QString() : who + QStringLiteral(" shows no focus mark");
    }
    return who + QStringLiteral(" shows no focus mark");
}

} // namespace KeyFocus
