import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// "Answer Type": a segmented choice of the kinds on offer. A kind that is not on offer leaves no segment
// selected.
RowLayout {
    id: picker

    property var options: [] // [{"value", "label"}]
    property string current
    signal picked(string value)

    spacing: 12

    Label {
        text: qsTr("Answer Type")
        color: picker.Material.secondaryTextColor
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 34
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: picker.Material.dividerColor
        clip: true

        RowLayout {
            anchors.fill: parent
            anchors.margins: 2
            spacing: 2

            Repeater {
                model: picker.options
                delegate: AbstractButton {
                    id: segment
                    required property var modelData
                    objectName: "kind_" + modelData.value
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    checkable: true
                    checked: picker.current === modelData.value
                    text: modelData.label
                    onClicked: picker.picked(modelData.value)
                    Accessible.role: Accessible.RadioButton
                    background: Rectangle {
                        radius: 6
                        color: segment.checked ? segment.Material.accent
                             : segment.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.12) : "transparent"
                    }
                    contentItem: Label {
                        text: segment.text
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        font.pixelSize: 13
                        font.weight: segment.checked ? Font.DemiBold : Font.Normal
                        color: segment.checked ? "white" : segment.Material.foreground
                    }
                }
            }
        }
    }
}
