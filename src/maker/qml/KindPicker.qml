pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Maker
import Lumoret.Platform
import QtQuick.Layouts

// "Answer Type": a segmented choice of the kinds on offer. A kind that is not on offer leaves no segment
// selected. In a narrow window the caption goes above and the segments wrap, so every kind stays readable.
GridLayout {
    id: picker

    property KindOptionModel options: null
    property string current
    signal picked(string value)

    // The segments side by side at their own widths, with the caption beside them.
    readonly property bool oneLine: caption.implicitWidth + columnSpacing + bar.naturalWidth <= width

    columns: oneLine ? 2 : 1
    columnSpacing: 12
    rowSpacing: 6

    Label {
        id: caption
        text: qsTr("Answer Type")
        color: AppTheme.colors(picker.Material.theme === Material.Dark).secondaryLabel
    }

    Rectangle {
        id: bar
        Layout.fillWidth: true
        implicitHeight: segments.implicitHeight + 4
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: picker.Material.dividerColor
        clip: true

        readonly property real naturalWidth: {
            let total = 4 + Math.max(0, repeater.count - 1) * segments.spacing
            for (let i = 0; i < repeater.count; ++i) {
                const item = repeater.itemAt(i)
                if (item)
                    total += item.naturalWidth
            }
            return total
        }
        readonly property bool fits: naturalWidth <= width

        Flow {
            id: segments
            x: 2
            y: 2
            width: bar.width - 4
            spacing: 2

            Repeater {
                id: repeater
                model: picker.options
                delegate: AbstractButton {
                    id: segment
                    required property string value
                    required property string label
                    // Measured in the checked weight, so picking a kind never reflows the bar.
                    readonly property real naturalWidth: Math.ceil(metrics.advanceWidth) + 24
                    objectName: "kind_" + segment.value
                    // One row shares the spare width out; wrapped rows keep each label whole.
                    width: bar.fits ? naturalWidth + (bar.width - bar.naturalWidth) / repeater.count
                                    : Math.min(naturalWidth, segments.width)
                    height: 30
                    checkable: true
                    checked: picker.current === segment.value
                    text: segment.label
                    onClicked: picker.picked(segment.value)
                    Keys.onReturnPressed: picker.picked(segment.value)
                    Keys.onEnterPressed: picker.picked(segment.value)
                    Accessible.role: Accessible.RadioButton
                    TextMetrics {
                        id: metrics
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        text: segment.text
                    }
                    background: Rectangle {
                        radius: 6
                        color: segment.checked ? segment.Material.accent
                             : segment.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
                        // On the accent fill of the picked kind the ring is drawn in the text's colour.
                        border.width: segment.visualFocus ? 2 : 0
                        border.color: segment.checked ? AppTheme.textOn(segment.Material.accent) : segment.Material.accent
                    }
                    contentItem: Label {
                        id: label
                        text: segment.text
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 13
                        font.weight: segment.checked ? Font.DemiBold : Font.Normal
                        color: segment.checked ? AppTheme.textOn(segment.Material.accent) : segment.Material.foreground
                    }
                }
            }
        }
    }
}
