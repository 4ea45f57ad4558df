pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Settings
import Lumoret.Content
import Lumoret.Voice
import Lumoret.Platform

// The full-window cover of the library's open modes: the quiz, the study cards, the voice quiz or the
// teacher's answer key of the loaded quiz. Another mode or file replaces the screen. Each mode closes its
// own way (see ContentViewState); Escape only takes the cover away, and only while the mode allows it.
Popup {
    id: cover
    objectName: "openModeCover"

    required property ContentViewState state

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    // The screen takes the keys as it shows (the flashcards answer Space and the arrows at once).
    focus: true
    padding: 0
    closePolicy: state.cover.dismissible ? Popup.CloseOnEscape : Popup.NoAutoClose
    visible: state.activeModeId.length > 0
    // Closed by Escape: the cover goes, the session stays as it is.
    onClosed: if (state.activeModeId.length > 0) state.closeOpenModeCover()
    font.capitalization: Font.MixedCase

    background: Rectangle { color: cover.Material.backgroundColor }

    contentItem: Loader {
        id: screen
        objectName: "openModeScreen"
        focus: true
        property string shownId: ""
        function refresh() {
            // A new identity builds a fresh screen; the same one keeps it.
            if (shownId === cover.state.activeModeId)
                return
            shownId = cover.state.activeModeId
            source = ""
            const file = { quiz: "QuizCover.qml", study: "StudyCover.qml", voice: "VoiceCover.qml",
                           answerKey: "AnswerKeyCover.qml" }[cover.state.activeModeKind]
            if (file)
                setSource(Qt.resolvedUrl(file), { state: cover.state })
        }
        Component.onCompleted: refresh()
        Connections {
            target: cover.state
            function onActiveModeChanged() { screen.refresh() }
        }
    }
}
