import QtQuick

// Fires once when the given number of fingers have been held down for a second anywhere over it. It
// never takes touches or clicks from what lies beneath.
// Desktops without a touch screen get the same action from the keyboard: Ctrl+Shift+L, then the
// number of fingers (Ctrl+Shift+L, 3 for a three-finger press), anywhere in the window.
MultiPointTouchArea {
    id: root

    property int touchesRequired: 3
    property string shortcut: "Ctrl+Shift+L, " + touchesRequired
    signal longPressed()

    minimumTouchPoints: 1
    maximumTouchPoints: 10
    mouseEnabled: false

    property bool fired: false

    onTouchUpdated: touchPoints => {
        if (touchPoints.length === touchesRequired) {
            if (!hold.running && !fired)
                hold.start()
        } else {
            hold.stop()
            if (touchPoints.length === 0)
                fired = false
        }
    }
    onReleased: if (touchPoints.length === 0) { hold.stop(); fired = false }
    onCanceled: { hold.stop(); fired = false }

    Timer {
        id: hold
        interval: 1000
        onTriggered: {
            root.fired = true
            root.longPressed()
        }
    }

    Shortcut {
        sequence: root.shortcut
        context: Qt.WindowShortcut
        enabled: root.enabled
        onActivated: root.longPressed()
    }
}
