import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core

// A link card of the debug screen: a large symbol, a title and a caption on a solid colour.
AbstractButton {
    id: card
    property string symbol
    property string caption
    property color cardColor

    Layout.fillWidth: true
    Layout.minimumHeight: 220
    padding: 30
    hoverEnabled: true
    font.capitalization: Font.MixedCase

    background: Rectangle {
        radius: 16
        color: card.cardColor
        opacity: card.down ? 0.8 : (card.hovered ? 0.92 : 1)
    }
    contentItem: ColumnLayout {
        spacing: 16
        SymbolIcon { symbol: card.symbol; size: 50; color: "black"; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: card.text
            font.pixelSize: 26
            font.bold: true
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
        Label {
            text: card.caption
            font.pixelSize: 15
            color: "black"
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
