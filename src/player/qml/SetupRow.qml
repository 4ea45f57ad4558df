import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core

// One labelled switch row of the setup form.
RowLayout {
    id: row

    property alias text: label.text
    property alias checked: toggle.checked
    property alias toggle: toggle
    signal toggled(bool on)

    spacing: 12
    Layout.fillWidth: true

    Label {
        id: label
        font.pixelSize: 15
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Switch {
        id: toggle
        // Desktop rows: no touch-sized margin around the switch.
        topPadding: 4
        bottomPadding: 4
        onToggled: row.toggled(checked)
        FocusMark { outset: -2; controlRadius: 12 }
    }
}
