import QtQuick
import QtQuick.Controls

// A named symbol drawn from the Material Icons font. The names are the symbol names the screens use.
Label {
    id: icon

    property string symbol
    property real size: 20

    readonly property var glyphs: ({
        "gamecontroller.fill": "sports_esports",
        "checkmark.circle.fill": "check_circle",
        "xmark.circle.fill": "cancel",
        "star.fill": "star",
        "arrow.counterclockwise.circle.fill": "replay_circle_filled",
        "checkmark.seal.fill": "verified",
        "brain": "psychology",
        "book": "menu_book",
        "square.and.arrow.up": "ios_share",
        "play.fill": "play_arrow",
        "trash.fill": "delete"
    })

    text: glyphs[symbol] !== undefined ? glyphs[symbol] : ""
    font.family: "Material Icons"
    font.pixelSize: size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
