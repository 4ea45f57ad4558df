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

// The voice quiz of the open-mode cover.
// No close button of the cover's own while the run is active; "Leave" is always there, also on
// an empty quiz, and ends the run the way the screen's own Leave buttons do.
Page {
    id: screen
    required property ContentViewState state

    header: CoverBar {
        state: screen.state
        Button {
            objectName: "coverLeave"
            FocusMark { outset: -2 }
            text: qsTr("Leave")
            flat: true
            onClicked: screen.state.leaveVoiceCover()
        }
    }
    VoiceQuizView {
        anchors.fill: parent
        viewModel: screen.state.vm
        onLeave: screen.state.leaveVoiceCover()
    }
}
