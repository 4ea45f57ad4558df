pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// Another subsystem's screen over the library, made afresh each time the sheet opens (so the stats
// read the tallies anew); made by LibraryTab.
Dialog {
    id: sheet
    required property Component screen

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 560, 560)
    height: Math.min(parent ? parent.height - 48 : 680, 680)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            Label { text: sheet.title; font.pixelSize: 18; font.weight: Font.DemiBold; Layout.fillWidth: true }
            Button {
                objectName: sheet.objectName + "Done"
                text: qsTr("Done")
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: sheet.close()
                FocusMark { outset: -2 }
            }
        }
    }
    contentItem: Loader {
        active: sheet.visible && sheet.screen !== null
        sourceComponent: sheet.screen
    }
}
