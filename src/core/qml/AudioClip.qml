import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core

// The whole clip is one flat button: play or pause, no seeking.
AbstractButton {
    id: root
    objectName: "audioClip"

    required property url url
    readonly property alias audio: controller

    padding: 12
    implicitWidth: contentItem.implicitWidth + leftPadding + rightPadding
    implicitHeight: contentItem.implicitHeight + topPadding + bottomPadding

    AudioController {
        id: controller
    }

    // One player from each appearance to the next disappearance.
    Component.onCompleted: if (visible) controller.load(url)
    onVisibleChanged: visible ? controller.load(url) : controller.stop()
    Component.onDestruction: controller.stop()

    onClicked: controller.toggle()

    contentItem: RowLayout {
        spacing: 12
        Label {
            objectName: "audioSymbol"
            // pause.circle.fill / play.circle.fill
            text: controller.isPlaying ? "\ue035" : "\ue038"
            font.family: "Material Icons"
            font.pixelSize: 40
        }
        ColumnLayout {
            spacing: 2
            Layout.fillWidth: true
            Label {
                objectName: "audioTitle"
                text: controller.isPlaying ? qsTr("Playing…") : qsTr("Play audio")
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "audioError"
                visible: controller.errorMessage.length > 0
                Layout.fillWidth: true
                text: controller.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "red"
            }
        }
    }

    background: Rectangle {
        radius: 16
        color: Qt.rgba(0.5, 0.5, 0.5, 0.12)
    }
}
