import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs

// A colour well: shows the colour and opens the colour dialog, which writes every change at once.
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
        dialog.selectedColor = well.value
        dialog.open()
    }

    background: Rectangle {
        radius: width / 2
        color: well.value
        border.width: well.visualFocus ? 3 : 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.6)
    }

    ColorDialog {
        id: dialog
        title: well.dialogTitle
        options: ColorDialog.ShowAlphaChannel
        onSelectedColorChanged: if (visible) well.picked(selectedColor)
        onAccepted: well.picked(selectedColor)
    }
}
