import QtQuick
import Lumoret.Player

// Fires once when the given number of fingers have been held down for a second anywhere in the
// window; it takes no touches or clicks from anything. It needs no size: put it anywhere in the window.
// Desktops without a touch screen get the same action from the keyboard: Ctrl+Shift+L, then the
// number of fingers (Ctrl+Shift+L, 3 for a three-finger press), anywhere in the window.
Item {
    id: root

    property int touchesRequired: 3
    readonly property string shortcut: "Ctrl+Shift+L, " + touchesRequired
    signal longPressed()

    WindowTouchPress {
        touchesRequired: root.touchesRequired
        onLongPressed: root.longPressed()
    }

    Shortcut {
        sequence: root.shortcut
        context: Qt.WindowShortcut
        enabled: root.enabled && root.visible
        onActivated: root.longPressed()
    }
}
