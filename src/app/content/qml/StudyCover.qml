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

// The study cards of the open-mode cover.
Page {
    id: screen
    required property ContentViewState state

    header: CoverBar {
        state: screen.state
        Button {
            objectName: "coverDone"
            FocusMark { outset: -2 }
            text: qsTr("Done")
            flat: true
            onClicked: screen.state.closeOpenModeCover()
        }
    }
    StudyBody { anchors.fill: parent; viewModel: screen.state.vm }
}
