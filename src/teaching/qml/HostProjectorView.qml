pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching

// The projector view of the teacher's screen, made once the game exists.
ClassroomProjectorView {
    id: projector
    required property ClassroomHostView screen

    host: projector.screen.host
    // What the class reads (the joined count, the answers) ends above the controls.
    coveredBottom: projector.screen.panelCover
    onTapped: projector.screen.controlsVisible = !projector.screen.controlsVisible
}
