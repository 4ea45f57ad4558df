import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// A toolbar button with a symbol and a title.
ToolButton {
    id: button
    property string symbol
    property bool prominent: false

    font.capitalization: Font.MixedCase
    font.pixelSize: 14
    leftPadding: 12
    rightPadding: 14
    // The accent as it reads on the bar: a light accent moves toward the label colour.
    Material.foreground: prominent ? AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) : undefined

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
    // Material marks a focused tool button only by a grey disc.
    FocusMark { outset: 0 }
}
