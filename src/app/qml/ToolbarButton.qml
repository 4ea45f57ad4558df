import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// A toolbar button with a symbol and a title.
ToolButton {
    id: button
    property string symbol
    property bool prominent: false

    font.capitalization: Font.MixedCase
    font.pixelSize: 14
    leftPadding: 12
    rightPadding: 14
    Material.foreground: prominent ? Material.accent : undefined

    contentItem: RowLayout {
        spacing: 6
        SymbolIcon {
            symbol: button.symbol
            size: 20
            color: button.Material.foreground
        }
        Label {
            text: button.text
            font: button.font
            color: button.Material.foreground
        }
    }
}
