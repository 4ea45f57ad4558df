import QtQuick
import QtQuick.Controls
import Lumoret.Core

// A named symbol drawn from the Material Icons font.
Label {
    property string symbol
    property real size: 20

    text: Symbols.glyph(symbol)
    font.family: "Material Icons"
    font.pixelSize: size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
