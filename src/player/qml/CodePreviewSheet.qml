pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// The preview of the code typed so far.
Popup {
    id: root

    required property LumoretViewModel viewModel

    modal: true
    Overlay.modal: ModalDim {}
    // Up front it has the keys, so Escape closes it rather than reaching the quiz behind.
    focus: true
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase
    width: parent ? parent.width - 48 : 600
    height: parent ? parent.height - 48 : 480
    padding: 0

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ToolBar {
            Layout.fillWidth: true
            Material.background: "transparent"
            Material.elevation: 0
            // The bar shows the sheet's own background, so its text takes the sheet's colour, not the bar's.
            Material.foreground: root.Material.foreground
            RowLayout {
                anchors.fill: parent
                Item { Layout.preferredWidth: doneButton.implicitWidth }
                Label {
                    text: qsTr("Preview")
                    font.pixelSize: 17
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                ToolButton {
                    id: doneButton
                    objectName: "previewDone"
                    text: qsTr("Done")
                    onClicked: root.close()
                }
            }
        }
        // Made when shown: the web view is not started for a sheet that never opens.
        Loader {
            active: root.visible
            Layout.fillWidth: true
            Layout.fillHeight: true
            Component.onCompleted: setSource(Qt.resolvedUrl("HTMLCodePreview.qml"), {
                objectName: "htmlPreview", html: Qt.binding(() => root.opened ? root.viewModel.run.userAnswer : "")
            })
        }
    }
}
