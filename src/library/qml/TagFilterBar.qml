pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Library

// The library's tag filter: "All" and one chip per tag in a strip that scrolls sideways. It only changes
// the selection of its model; the library state applies the filter. No tags: absent. Collapsed: in place
// but without height, drawing nothing and taking no taps.
Item {
    id: bar
    objectName: "tagFilterBar"

    required property TagFilterBarModel filter

    readonly property bool absent: filter.empty
    visible: !absent
    implicitHeight: absent || filter.collapsed ? 0 : strip.contentHeight + 16
    // A layout would otherwise keep the height it gave the bar before.
    Layout.preferredHeight: implicitHeight
    opacity: filter.collapsed ? 0 : 1
    enabled: !filter.collapsed
    clip: true

    // Stands for the progressive blur: a fill that thickens from top to bottom. It sits behind the strip
    // and has no mouse area, so taps pass through.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(bar.Material.backgroundColor.r, bar.Material.backgroundColor.g, bar.Material.backgroundColor.b, 0.0) }
            GradientStop { position: 1.0; color: Qt.rgba(bar.Material.backgroundColor.r, bar.Material.backgroundColor.g, bar.Material.backgroundColor.b, 0.85) }
        }
    }

    Flickable {
        id: strip
        anchors.fill: parent
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        contentWidth: chipRow.width
        contentHeight: chipRow.height

        Row {
            id: chipRow
            leftPadding: 16
            rightPadding: 16
            spacing: 8

            AbstractButton {
                id: allChip
                objectName: "allTagsChip"
                anchors.verticalCenter: parent.verticalCenter
                checked: bar.filter.allSelected
                onClicked: bar.filter.tapAll()
                leftPadding: 12
                rightPadding: 12
                topPadding: 6
                bottomPadding: 6
                text: qsTr("All")
                contentItem: Label {
                    text: allChip.text
                    font.pixelSize: 12
                    font.weight: Font.Medium
                    color: allChip.checked ? AppTheme.textOn(allChip.Material.accent) : allChip.Material.foreground
                }
                background: Rectangle {
                    radius: height / 2
                    color: allChip.checked ? allChip.Material.accent
                                           : Qt.rgba(allChip.Material.foreground.r, allChip.Material.foreground.g,
                                                     allChip.Material.foreground.b, 0.15)
                    Behavior on color { ColorAnimation { duration: 150 } }
                }
            }

            Repeater {
                model: bar.filter
                AbstractButton {
                    id: tagButton
                    required property int index
                    required property string tagId
                    required property string name
                    required property string color
                    required property bool selected
                    required property real fillOpacity
                    required property string textColor
                    objectName: "tagFilterChip"
                    // Bound, the chip is made before the row takes it.
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    checked: selected
                    onClicked: bar.filter.tapTag(tagButton.index)
                    contentItem: TagChip {
                        name: tagButton.name
                        tagColor: tagButton.color
                        fillOpacity: tagButton.fillOpacity
                        textColor: tagButton.textColor
                        Behavior on fillOpacity { NumberAnimation { duration: 150 } }
                    }
                    background: null
                    padding: 0
                }
            }
        }
    }
}
