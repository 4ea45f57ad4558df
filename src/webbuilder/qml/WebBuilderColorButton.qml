import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import QtQuick.Dialogs
import Lumoret.Platform

// A colour well: shows the colour and opens the colour dialog, which writes every change at once so the
// preview follows; Cancel puts back the colour the well had when the dialog opened.
AbstractButton {
    id: well

    property color value
    property string caption
    property string dialogTitle: caption
    signal picked(color value)

    implicitWidth: 34
    implicitHeight: 34
    Accessible.name: dialogTitle
    Accessible.role: Accessible.Button
    focusPolicy: Qt.StrongFocus
    onClicked: {
        dialog.earlier = well.value
        dialog.selectedColor = well.value
        dialog.open()
    }

    FocusMark { controlRadius: parent.width / 2 }

    // Told apart from the swatches by its ring and the pen-like mark in the middle.
    background: Rectangle {
        radius: width / 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.7)
        Rectangle {
            anchors.centerIn: parent
            width: parent.width - 8
            height: width
            radius: width / 2
            color: well.value
        }
        Label {
            anchors.centerIn: parent
            text: "+"
            font.pixelSize: 16
            font.bold: true
            color: (0.299 * well.value.r + 0.587 * well.value.g + 0.114 * well.value.b) > 0.6 ? "black" : "white"
        }
    }

    ColorDialog {
        id: dialog
        onVisibleChanged: if (visible) DialogLooks.makeReadable(dialog)
        objectName: "colorDialog"
        property color earlier
        title: well.dialogTitle
        // Qt 6.4 declares no QML type for the dialog's options.
        options: ColorDialog.ShowAlphaChannel // qmllint disable type
        onSelectedColorChanged: if (visible) well.picked(selectedColor)
        onAccepted: well.picked(selectedColor)
        onRejected: if (!Qt.colorEqual(well.value, earlier)) well.picked(earlier)
    }
}
