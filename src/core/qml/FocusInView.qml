import QtQuick

// Keeps the control that has the keys in sight inside a scrolled view: Tab to a control below the fold
// scrolls to it, as a desktop form does. Put it anywhere with the view's Flickable.
Item {
    id: follower

    required property Flickable flickable
    // Room left above or below the control, so its focus ring shows whole.
    property real margin: 12
    readonly property Item focused: flickable && flickable.Window.window ? flickable.Window.window.activeFocusItem
                                                                      : null
    onFocusedChanged: reveal()

    function reveal() {
        const item = follower.focused
        if (!item || !flickable)
            return
        let inside = item
        while (inside && inside !== flickable.contentItem)
            inside = inside.parent
        if (!inside)
            return
        const place = item.mapToItem(flickable.contentItem, 0, 0, item.width, item.height)
        const top = place.y - margin
        const bottom = place.y + place.height + margin
        const last = Math.max(0, flickable.contentHeight - flickable.height)
        if (top < flickable.contentY)
            flickable.contentY = Math.max(0, top)
        else if (bottom > flickable.contentY + flickable.height)
            flickable.contentY = Math.min(last, Math.max(0, bottom - flickable.height))
    }
}
