import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// The share row's button: white on the application accent when prominent.
AbstractButton {
    id: button

    property string label
    property string symbol
    property bool prominent: false

    implicitHeight: 40
    Accessible.name: label
    Accessible.role: Accessible.Button
    focusPolicy: Qt.StrongFocus

    readonly property color faceColor: prominent ? AppTheme.textOn(AppTheme.accent) : Material.foreground

    background: Rectangle {
        radius: 12
        color: button.prominent ? (button.down ? Qt.darker(AppTheme.accent, 1.15) : AppTheme.accent)
                                : Qt.rgba(button.Material.foreground.r, button.Material.foreground.g,
                                          button.Material.foreground.b, 0.07)
    }
    FocusMark { controlRadius: 12 }
    contentItem: Item {
        RowLayout {
            anchors.centerIn: parent
            spacing: 6
            SymbolIcon { symbol: button.symbol; size: 16; color: button.faceColor }
            Label {
                text: button.label
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: button.faceColor
            }
        }
    }
}
