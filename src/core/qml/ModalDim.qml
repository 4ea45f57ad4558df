import QtQuick
import QtQuick.Controls.Material

// The dimmed backdrop behind a modal sheet or alert (`Overlay.modal: ModalDim {}`): darkened in both
// themes. The style's own turns light grey in the dark theme and washes the window out.
Rectangle {
    objectName: "modalDim"
    color: Material.theme === Material.Dark ? Qt.rgba(0, 0, 0, 0.6) : Qt.rgba(0.19, 0.19, 0.19, 0.6)
    Behavior on opacity { NumberAnimation { duration: 150 } }
}
