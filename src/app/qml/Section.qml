import QtQuick
import Lumoret

// A section of the main window, made the first time it is shown and then kept, hidden while another
// one is shown, so switching sections loses nothing (a half-written quiz, the converter's files). The
// section's file, and the modules it imports, are loaded only then. A section `madeAhead` is made before
// that instead, once `prepare` turns true (the window manager has compiled its `screen` and the
// `nestedScreens` that screen loads inside it), in slices between frames while the window stays
// responsive, so its first showing only has to draw it; shown before it is ready, the rest is made at once.
Loader {
    required property bool shown
    required property url screen
    property var screenProperties: ({})
    property bool madeAhead: false
    property bool prepare: false
    property list<url> nestedScreens

    anchors.fill: parent
    visible: shown
    onShownChanged: load()
    onPrepareChanged: load()
    Component.onCompleted: load()

    function load() {
        if (status !== Loader.Null) {
            // Turning asynchronous off completes a load in progress now.
            if (shown)
                asynchronous = false
            return
        }
        if (shown || (madeAhead && prepare)) {
            asynchronous = !shown
            setSource(screen, screenProperties)
        }
    }
}
