import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtMultimedia

// An inline video player, 220 high, with its own play/pause and seek controls; it never starts by itself.
Item {
    id: root
    objectName: "videoClip"

    required property url url
    readonly property alias player: player

    implicitWidth: 320
    implicitHeight: 220

    MediaPlayer {
        id: player
        audioOutput: AudioOutput {}
        videoOutput: output
    }

    // A player for the file from each appearance to the next disappearance.
    Component.onCompleted: if (visible) player.source = url
    onVisibleChanged: {
        if (visible) {
            player.source = url
        } else {
            player.pause()
            player.source = ""
        }
    }
    Component.onDestruction: player.stop()

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: "black"
        clip: true

        VideoOutput {
            id: output
            anchors.fill: parent
        }

        RowLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            spacing: 8

            ToolButton {
                objectName: "videoPlayPause"
                // pause / play_arrow
                text: player.playbackState === MediaPlayer.PlayingState ? "\ue034" : "\ue037"
                font.family: "Material Icons"
                font.pixelSize: 24
                palette.buttonText: "white"
                onClicked: player.playbackState === MediaPlayer.PlayingState ? player.pause() : player.play()
            }
            Slider {
                Layout.fillWidth: true
                from: 0
                to: Math.max(player.duration, 1) // qmllint disable type
                value: player.position // qmllint disable type
                enabled: player.seekable
                onMoved: player.position = value
            }
        }
    }
}
