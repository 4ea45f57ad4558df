pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import QtQuick.Layouts
import Lumoret.Platform
import Lumoret.WebBuilder

// Style: the font, the corner radius and a solid or gradient background.
ColumnLayout {
    id: panel
    required property WebBuilderState state
    spacing: 14

    // The style's own font, for the chips that are not serif or mono.
    Label { id: plainLabel; visible: false }

    SectionLabel { text: qsTr("Font") }
    GridLayout {
        Layout.fillWidth: true
        columns: Math.max(1, Math.floor((panel.width + 10) / 160))
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: panel.state.choices.fonts
            delegate: AbstractButton {
                id: fontChip
                required property string label
                required property var value
                required property bool selected
                Layout.fillWidth: true
                Layout.minimumWidth: 150
                implicitHeight: 46
                Accessible.name: label
                Accessible.role: Accessible.Button
                Accessible.checkable: true
                Accessible.checked: selected
                focusPolicy: Qt.StrongFocus
                onClicked: panel.state.opts.font = value
                background: Rectangle {
                    radius: 12
                    color: Qt.rgba(fontChip.Material.foreground.r, fontChip.Material.foreground.g,
                                   fontChip.Material.foreground.b, fontChip.hovered ? 0.12 : 0.07)
                    border.width: fontChip.selected ? 3 : 0
                    border.color: AppTheme.accent
                }
                FocusMark { controlRadius: 12 }
                contentItem: Label {
                    text: fontChip.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.pixelSize: 15
                    font.family: fontChip.value === "Serif" ? "DejaVu Serif"
                               : fontChip.value === "Mono" ? "DejaVu Sans Mono" : plainLabel.font.family
                    font.weight: fontChip.value === "Rounded" ? Font.DemiBold : Font.Normal
                }
            }
        }
    }

    SectionLabel { text: qsTr("Corners") }
    Row {
        spacing: 12
        Repeater {
            model: panel.state.choices.corners
            delegate: AbstractButton {
                id: corner
                required property string label
                required property var value
                required property bool selected
                width: 46
                height: 46
                Accessible.name: label
                Accessible.role: Accessible.Button
                Accessible.checkable: true
                Accessible.checked: selected
                focusPolicy: Qt.StrongFocus
                onClicked: panel.state.opts.cornerRadius = value
                background: Rectangle {
                    radius: corner.value / 2.5
                    color: corner.selected ? Qt.rgba(AppTheme.accent.r, AppTheme.accent.g, AppTheme.accent.b, 0.35)
                                           : "transparent"
                    border.width: 2
                    border.color: corner.Material.foreground
                }
                FocusMark { controlRadius: corner.value / 2.5 }
            }
        }
    }

    SectionLabel { text: qsTr("Background") }
    RowLayout {
        spacing: 10
        WebBuilderChip {
            objectName: "solidChip"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: qsTr("Solid")
            symbol: "square.fill"
            selected: !panel.state.opts.gradient
            onClicked: panel.state.opts.gradient = false
        }
        WebBuilderChip {
            objectName: "gradientChip"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            label: qsTr("Gradient")
            symbol: "circle.lefthalf.filled"
            selected: panel.state.opts.gradient
            onClicked: panel.state.opts.gradient = true
        }
    }
}
