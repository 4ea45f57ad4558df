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

// The teacher's answer key of the open-mode cover.
TeacherAnswerKeyView {
    id: screen
    required property ContentViewState state

    Component.onCompleted: {
        key.loadFrom(screen.state.vm)
        key.title = Qt.binding(() => screen.state.cover.title)
    }
    onDone: screen.state.closeOpenModeCover()
}
