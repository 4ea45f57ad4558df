import QtQuick
import QtQuick.Controls.Material

// The background of the library's grid cards. Glass needs a newer system than this one offers, so with
// or without useGlass the card sits on the thin material: a faint fill of the foreground colour.
Rectangle {
    id: background

    property bool useGlass: false
    property bool pressed: false
    property bool hovered: false

    radius: 16
    color: Qt.alpha(Material.foreground, pressed ? 0.14 : hovered ? 0.09 : 0.06)
}
