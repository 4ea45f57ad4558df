import QtQuick
import QtQuick.Controls

// A card's or row's tags: at most maxVisible chips, then "+N" for the rest. Without tags it draws nothing
// and takes no space. The tags are the library model's own role (name and colour of each), built once
// per scan, so a card holds no model of its own.
Row {
    id: row
    objectName: "tagChipRow"

    required property var tags
    property int maxVisible: 3
    // Cards are narrow: a long name is shortened sooner there.
    property real chipMaximumWidth: 220
    readonly property int hiddenCount: Math.max(0, tags.length - maxVisible)

    spacing: 4
    visible: tags.length > 0

    Repeater {
        model: row.tags.slice(0, Math.max(0, row.maxVisible))
        TagChip {
            required property var modelData
            anchors.verticalCenter: parent.verticalCenter
            name: modelData.name
            tagColor: modelData.color
            maximumWidth: row.chipMaximumWidth
        }
    }
    Label {
        objectName: "tagChipOverflow"
        anchors.verticalCenter: parent.verticalCenter
        visible: row.hiddenCount > 0
        text: "+" + row.hiddenCount
        font.pixelSize: 11
        opacity: 0.6
    }
}
