import QtQuick
import QtQuick.Controls
import Lumoret.Content

// A named symbol from the Material Icons font.
Label {
    property string symbol
    property real size: 20

    text: ContentSymbols.glyph(symbol)
    font.family: "Material Icons"
    font.pixelSize: size
    font.capitalization: Font.MixedCase
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
