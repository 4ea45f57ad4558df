import QtQuick
import Lumoret
import Lumoret.Player

// The hidden tools of every content view, whichever root it shows: four fingers (Ctrl+Shift+L, 4) cover the
// window with the debug screen until its "Done", five (Ctrl+Shift+L, 5) open the object explorer in a
// window of its own, raised rather than doubled when asked again.
Item {
    id: tools

    // The window's content view: its debug cover and its explorer.
    required property ContentView view

    MultiFingerLongPress {
        touchesRequired: 4
        onLongPressed: tools.view.showDebugCover(true)
    }
    MultiFingerLongPress {
        touchesRequired: 5
        onLongPressed: tools.view.showExplorer()
    }

    Loader {
        id: debugCover
        active: tools.view.showDebugEverything
        source: "qrc:/Lumoret/Debug/DebugCover.qml"
        onLoaded: item.shown = true
    }
    Connections {
        target: debugCover.item
        function onDone() { tools.view.showDebugCover(false) }
    }

    Loader {
        id: explorer
        active: false
        source: "qrc:/Lumoret/Debug/InspectorWindow.qml"
    }
    Connections {
        target: explorer.item
        function onClosing() { explorer.active = false }
    }
    Connections {
        target: tools.view
        function onExplorerRequested() {
            // The explorer is loaded by its file, so its window's type stays unnamed here.
            if (explorer.active && explorer.item)
                explorer.item.raise() // qmllint disable type
            else
                explorer.active = true
        }
    }
}
