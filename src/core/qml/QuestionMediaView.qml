// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core

// A question's audio or video clip: a spinner while the clip is decoded, then the player,
// or a short failure label.
Item {
    id: root

    // {"kind", "ext", "data"} of the question's clip.
    property alias media: mediaState.media
    readonly property alias controller: mediaState

    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    QuestionMediaController {
        id: mediaState
    }

    Component.onCompleted: if (visible) mediaState.appear()
    onVisibleChanged: if (visible) mediaState.appear()

    Loader {
        id: content
        objectName: "mediaContent"
        anchors.left: parent.left
        anchors.right: parent.right
        sourceComponent: mediaState.status === QuestionMediaController.Ready
                         ? (mediaState.showsVideo ? videoClip : audioClip)
                         : mediaState.status === QuestionMediaController.Failed ? failure : spinner
    }

    Component {
        id: videoClip
        VideoClip { url: root.controller.fileUrl }
    }

    Component {
        id: audioClip
        AudioClip { url: root.controller.fileUrl }
    }

    Component {
        id: failure
        RowLayout {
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
                text: root.controller.failure
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                Layout.fillWidth: true
            }
        }
    }

    Component {
        id: spinner
        BusyIndicator {
            objectName: "mediaLoading"
            running: true
        }
    }
}
