pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core

// A segmented control over a LibraryModeListModel: one equal-width segment per mode, the one whose raw value
// equals selection drawn filled (none when the selection is not offered). Choosing a segment only reports
// it; the owner stores it and the selection follows the store. From the keyboard the picker is one Tab stop
// (the selected segment, or the first): Left and Right move along it and Space chooses.
Rectangle {
    id: picker

    property alias model: segments.model
    property string selection
    signal picked(string mode)

    implicitHeight: 36
    implicitWidth: 320
    radius: 9
    color: Material.theme === Material.Dark ? Qt.rgba(1, 1, 1, 0.10) : Qt.rgba(0, 0, 0, 0.06)
    Accessible.role: Accessible.PageTabList

    readonly property bool offersSelection: {
        for (let i = 0; i < segments.count; ++i) {
            const segment = segments.itemAt(i)
            if (segment !== null && segment.selected)
                return true
        }
        return false
    }
    function focusSegment(index) {
        const segment = segments.itemAt(Math.max(0, Math.min(index, segments.count - 1)))
        if (segment !== null)
            segment.forceActiveFocus(Qt.TabFocusReason)
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2
        Repeater {
            id: segments
            delegate: AbstractButton {
                id: segment
                required property int index
                required property string mode
                required property string title
                readonly property bool selected: picker.selection === segment.mode
                readonly property bool tabStop: selected || (index === 0 && !picker.offersSelection)
                objectName: "segment_" + segment.mode
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                text: segment.title
                checkable: false
                checked: selected
                Accessible.role: Accessible.PageTab
                Accessible.checked: selected
                contentItem: Label {
                    text: segment.text
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.weight: segment.selected ? Font.DemiBold : Font.Normal
                    color: segment.selected ? AppTheme.textOn(picker.Material.accent) : picker.Material.foreground
                }
                background: Rectangle {
                    radius: 7
                    color: segment.selected ? picker.Material.accent
                                            : (segment.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent")
                }
                onClicked: picker.picked(segment.mode)
                focusPolicy: tabStop ? Qt.StrongFocus : Qt.ClickFocus
                // The arrows only move along: what is chosen changes with Space or a click, never by passing.
                Keys.onLeftPressed: (event) => { picker.focusSegment(segment.index - 1); event.accepted = true }
                Keys.onRightPressed: (event) => { picker.focusSegment(segment.index + 1); event.accepted = true }
                FocusMark { outset: 2; controlRadius: 7 }
            }
        }
    }
}
