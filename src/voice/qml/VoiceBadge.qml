import QtQuick
import Lumoret.Core

// A circle with a symbol in its middle.
Rectangle {
    property alias symbol: icon.symbol
    property alias symbolSize: icon.size
    property alias symbolColor: icon.color
    radius: width / 2
    SymbolIcon { id: icon; anchors.centerIn: parent }
}
