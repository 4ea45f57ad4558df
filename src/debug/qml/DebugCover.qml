import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Debug

// The hidden debug screen over the whole window, closed only by its "Done" button.
Popup {
    id: cover
    objectName: "debugCover"

    property bool shown: false
    signal done()

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    closePolicy: Popup.NoAutoClose
    visible: shown
    font.capitalization: Font.MixedCase
    background: Rectangle { color: cover.Material.backgroundColor }

    contentItem: Page {
        header: ToolBar {
            Material.background: "transparent"
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                Label { text: "DEBUG ME EVERTHING"; font.pixelSize: 18; font.weight: Font.DemiBold; Layout.fillWidth: true }
                Button {
                    objectName: "debugDone"
                    text: qsTr("Done")
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: cover.done()
                }
            }
        }
        // A fresh screen for every presentation.
        Loader {
            anchors.fill: parent
            active: cover.visible
            sourceComponent: DebugMeEverythingView {}
        }
    }
}
