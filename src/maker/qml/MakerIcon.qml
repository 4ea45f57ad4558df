import QtQuick
import QtQuick.Controls
import Lumoret.Maker

// A named symbol from the Material Icons font.
Label {
    property string symbol
    property real size: 20

    text: MakerSymbols.glyph(symbol)
    font.family: "Material Icons"
    font.pixelSize: size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
