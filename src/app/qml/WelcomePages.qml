import QtQuick
import QtQuick.Controls
import Lumoret.Core

// The welcome pages over the whole window while `shown`; only the pager's own last button closes them.
Popup {
    id: cover
    objectName: "welcomeCover"

    property bool shown: false
    signal finished()

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    closePolicy: Popup.NoAutoClose
    // The keys stay on the pages while they show: nothing under the cover can be reached with Tab.
    focus: true
    visible: shown
    // Made only while shown: its rows store their defaults when they are built.
    contentItem: Loader {
        id: pager
        active: cover.shown
        source: "qrc:/Lumoret/Settings/WelcomeOnboardingView.qml"
        focus: true
    }
    Connections {
        target: pager.item
        function onFinished() { cover.finished() }
    }
}
