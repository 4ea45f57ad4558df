pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core

// A question's audio or video clip: a spinner while the clip is decoded, then the player,
// or a short failure label.
Item {
    id: root

    // The question's clip.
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
        readonly property string file: mediaState.status === QuestionMediaController.Ready
                                       ? (mediaState.showsVideo ? "VideoClip.qml" : "AudioClip.qml")
                                       : mediaState.status === QuestionMediaController.Failed ? "MediaFailure.qml"
                                       : "MediaLoading.qml"
        // The file made last: the first change and the completion both ask, and it is made once.
        property string shownFile
        onFileChanged: show()
        Component.onCompleted: show()
        function show() {
            if (shownFile === file)
                return
            shownFile = file
            if (file === "MediaFailure.qml")
                setSource(Qt.resolvedUrl(file), { controller: mediaState })
            else if (file === "MediaLoading.qml")
                setSource(Qt.resolvedUrl(file), {})
            else
                setSource(Qt.resolvedUrl(file), { url: Qt.binding(() => mediaState.fileUrl) })
        }
    }
}
