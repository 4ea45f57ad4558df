import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// The frame of a grid card that stands for an action or a place: a 60 high tile with the symbol over
// the title, on the card background. The whole rounded card takes the click.
AbstractButton {
    id: card

    property string symbol
    // A tile filled with a gradient from the first colour to the second, or tileColor when they are unset.
    property color gradientFrom: "transparent"
    property color gradientTo: "transparent"
    property color tileColor: Qt.alpha(Material.foreground, 0.25 * 0.4)
    property color symbolColor: "white"
    readonly property Gradient tileGradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: card.gradientFrom }
        GradientStop { position: 1; color: card.gradientTo }
    }
    property bool useGlass: false

    padding: 10
    font.capitalization: Font.MixedCase
    hoverEnabled: true

    background: FolderCardBackground {
        useGlass: card.useGlass
        pressed: card.down
        hovered: card.hovered
    }

    contentItem: ColumnLayout {
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            color: card.tileColor
            gradient: card.gradientFrom.a > 0 ? card.tileGradient : null
            SymbolIcon {
                anchors.centerIn: parent
                symbol: card.symbol
                size: 22
                color: card.symbolColor
            }
        }
        Label {
            objectName: "cardTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }
}
