import QtQuick
import QtQuick.Controls

// A named symbol of the shell's screens, drawn from the Material Icons font.
Label {
    property string symbol
    property real size: 20

    readonly property var glyphs: ({
        "house": "home",
        "folder": "folder",
        "hammer.fill": "construction",
        "calendar": "calendar_today",
        "doc.on.doc.fill": "file_copy",
        "globe": "public",
        "person.3.fill": "groups",
        "chart.xyaxis.line": "show_chart",
        "clock.arrow.circlepath": "history",
        "doc.text.fill": "description",
        "trash": "delete",
        "folder.badge.gearshape": "drive_folder_upload",
        "arrow.up.doc": "file_open",
        "eye.fill": "visibility",
        "eye.slash.fill": "visibility_off",
        "exclamationmark.triangle": "error_outline",
        "gearshape": "settings",
        "ladybug": "bug_report",
        "xmark": "close",
        "book": "menu_book"
    })

    text: glyphs[symbol] !== undefined ? glyphs[symbol] : ""
    font.family: "Material Icons"
    font.pixelSize: size
    verticalAlignment: Text.AlignVCenter
    horizontalAlignment: Text.AlignHCenter
}
