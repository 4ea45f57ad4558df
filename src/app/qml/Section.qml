import QtQuick
import Lumoret

// A section of the main window, made the first time it is shown and then kept, hidden while another
// one is shown, so switching sections loses nothing (a half-written quiz, the converter's files). The
// section's file, and the modules it imports, are loaded only then.
Loader {
    required property bool shown
    required property url screen
    property var screenProperties: ({})

    anchors.fill: parent
    visible: shown
    onShownChanged: load()
    Component.onCompleted: load()

    function load() {
        if (shown && status === Loader.Null)
            setSource(screen, screenProperties)
    }
}
