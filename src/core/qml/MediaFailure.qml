pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core

// Why a question's clip could not be played, made by QuestionMediaView.
RowLayout {
    id: note
    required property QuestionMediaController controller

    objectName: "mediaFailed"
    spacing: 6
    opacity: 0.6
    Label {
        text: "\ue002" // exclamationmark.triangle
        font.family: "Material Icons"
        font.pixelSize: 16
    }
    Label {
        text: qsTr("Couldn't load media")
    }
    Label {
        objectName: "mediaFailure"
        text: note.controller.failure
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        Layout.fillWidth: true
    }
}
