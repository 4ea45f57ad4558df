import QtQuick
import QtQuick.Controls

// One tag as a small capsule: its name on one line over a fill of the tag's colour. The look (fill
// opacity, text colour) comes from the chip models' roles, so selected and unselected chips agree
// everywhere.
Rectangle {
    id: chip

    required property string name
    required property color tagColor
    property real fillOpacity: 0.18
    property color textColor: tagColor
    // Long names are shortened rather than wrapped.
    property real maximumWidth: 220

    implicitWidth: Math.min(label.implicitWidth + 20, maximumWidth)
    implicitHeight: label.implicitHeight + 10
    radius: height / 2
    color: Qt.rgba(tagColor.r, tagColor.g, tagColor.b, tagColor.a * fillOpacity)

    Label {
        id: label
        objectName: "tagChipText"
        anchors.fill: parent
        leftPadding: 10
        rightPadding: 10
        text: chip.name
        textFormat: Text.PlainText
        maximumLineCount: 1
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.pixelSize: 11
        font.weight: Font.Medium
        color: chip.textColor
    }
}
