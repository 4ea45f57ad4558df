import QtQuick
import QtQuick.Controls.Material

// The accent ring round a control that has the keys by Tab or a shortcut (a click shows none): without it a
// button's focus is a faint grey nobody sees. Put it inside the control.
Rectangle {
    property Item control: parent
    // Inside the control, for one that clips (a row of the list).
    property real inset: 0

    anchors.fill: parent
    anchors.margins: inset
    z: 10
    radius: 6
    color: "transparent"
    border.width: 2
    border.color: Material.accent
    visible: control !== null && control.visualFocus === true
}
