import QtQuick
import QtQuick.Controls.Material
import Lumoret.Platform

// The focus ring a control shows while the keys are on it (`FocusMark {}` inside the control): an accent
// outline just outside the control, so it reads on any fill, an accent-filled button's too. It follows
// activeFocus, not visualFocus: focus a screen gives on opening must show as well as focus Tab moved.
Rectangle {
    id: mark
    objectName: "focusMark"

    // The item whose focus it shows; the mark sits around it.
    property Item control: parent
    // How far outside the control the ring is drawn; tight rows of segments use less.
    property real outset: 3
    property real controlRadius: 4
    readonly property bool shown: control !== null && control.activeFocus && control.visible

    x: -outset
    y: -outset
    width: control ? control.width + 2 * outset : 0
    height: control ? control.height + 2 * outset : 0
    z: 100
    radius: controlRadius + outset
    color: "transparent"
    border.width: 2
    // The accent where it shows on the theme's surfaces (3:1), else moved until it does: a yellow ring on
    // white would not show.
    border.color: AppTheme.readableTint(control ? control.Material.accent : Material.accent,
                                        (control ? control.Material.theme : Material.theme) === Material.Dark, 3)
    visible: shown
}
