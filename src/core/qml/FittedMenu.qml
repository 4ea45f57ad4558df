import QtQuick
import QtQuick.Controls

// The menu every screen uses: as wide as its widest shown entry (a plain menu keeps a fixed width and
// cuts longer entries short), never wider than the window.
Menu {
    id: menu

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
}
