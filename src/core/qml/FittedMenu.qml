import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// The menu every screen uses: as wide as its widest shown entry (a plain menu keeps a fixed width and
// cuts longer entries short), never wider than the window.
Menu {
    id: menu

    // Entries made the first time the menu opens (a MenuEntries of items, separators and submenus), after
    // any declared in the menu itself: a menu in the menu bar is made with its window, most never open.
    property Component entries: null

    // The style's shadow is a layer made with the menu; until the entries are made on the first opening
    // there is nothing to show it under, so it waits for that too (8 is the style's menu elevation).
    Material.elevation: entries ? 0 : 8

    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry && entry.visible)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }
    readonly property real windowRoom: parent && parent.Window.window ? parent.Window.window.width - 16 : Infinity

    contentWidth: Math.min(widestEntry, windowRoom - leftPadding - rightPadding)

    // The entry the keys are on wears the ring every control shows (the style's grey highlight is faint),
    // drawn inside it: the menu's edge would cut one outside. Not declared as content, which would make it
    // an entry.
    property FocusMark entryRing: FocusMark {
        parent: menu.currentIndex >= 0 ? menu.itemAt(menu.currentIndex) : null
        control: parent
        outset: -2
        controlRadius: 4
    }

    onAboutToShow: {
        if (!entries)
            return
        const made = entries.createObject(menu).entries
        entries = null
        for (let i = 0; i < made.length; ++i) {
            if (made[i] instanceof Menu)
                addMenu(made[i])
            else
                addItem(made[i])
        }
    }
}
