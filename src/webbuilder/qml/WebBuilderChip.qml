import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// A capsule choice: white on the application accent when selected.
AbstractButton {
    id: chip

    property string label
    property string symbol
    property bool selected: false

    implicitHeight: 36
    implicitWidth: face.implicitWidth + 28
    Accessible.name: label
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: selected
    focusPolicy: Qt.StrongFocus

    readonly property color faceColor: selected ? AppTheme.textOn(AppTheme.accent) : Material.foreground

    background: Rectangle {
        radius: height / 2
        color: chip.selected ? AppTheme.accent
                             : Qt.rgba(chip.Material.foreground.r, chip.Material.foreground.g,
                                       chip.Material.foreground.b, chip.hovered ? 0.12 : 0.07)
    }
    FocusMark { controlRadius: parent.height / 2 }
    contentItem: Item {
        RowLayout {
            id: face
            anchors.centerIn: parent
            spacing: 6
            SymbolIcon {
                visible: chip.symbol !== ""
                symbol: chip.symbol
                size: 16
                color: chip.faceColor
            }
            Label {
                text: chip.label
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.Medium
                color: chip.faceColor
                elide: Text.ElideRight
                Layout.maximumWidth: chip.width - 28 - (chip.symbol !== "" ? 22 : 0)
            }
        }
    }
}
