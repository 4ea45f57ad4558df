import QtQuick
import QtQuick.Controls
import Lumoret.Library

// A card's or row's tags: at most maxVisible chips, then "+N" for the rest. Without tags it draws nothing
// and takes no space. Call reload() after the tags changed.
Row {
    id: row
    objectName: "tagChipRow"

    // The quiz file's name with extension (its tags are keyed by it); a path works too.
    required property string fileName
    property int maxVisible: 3
    readonly property TagChipRowModel chips: TagChipRowModel {
        fileName: row.fileName
        maxVisible: row.maxVisible
    }

    function reload() { chips.reload() }

    spacing: 4
    visible: !chips.empty

    Repeater {
        model: row.chips
        TagChip {
            required property var model
            anchors.verticalCenter: parent.verticalCenter
            name: model.name
            tagColor: model.color
            fillOpacity: model.fillOpacity
            textColor: model.textColor
        }
    }
    Label {
        objectName: "tagChipOverflow"
        anchors.verticalCenter: parent.verticalCenter
        visible: row.chips.overflow.length > 0
        text: row.chips.overflow
        font.pixelSize: 11
        opacity: 0.6
    }
}
