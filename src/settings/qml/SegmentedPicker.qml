import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A segmented control over a LibraryModeListModel: one equal-width segment per mode, the one whose raw value
// equals selection drawn filled (none when the selection is not offered). Choosing a segment only reports
// it; the owner stores it and the selection follows the store.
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

    RowLayout {
        anchors.fill: parent
        anchors.margins: 2
        spacing: 2
        Repeater {
            id: segments
            delegate: AbstractButton {
                id: segment
                required property string mode
                required property string title
                readonly property bool selected: picker.selection === segment.mode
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
                    color: segment.selected ? "white" : picker.Material.foreground
                }
                background: Rectangle {
                    radius: 7
                    color: segment.selected ? picker.Material.accent
                                            : (segment.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.15) : "transparent")
                }
                onClicked: picker.picked(segment.mode)
            }
        }
    }
}
