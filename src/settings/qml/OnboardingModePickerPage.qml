import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

// "Pick Your Style": every mode as a row with its symbol, title and caption; the selected one is ticked.
// It only reports the choice; the host stores it.
Item {
    id: page

    property string selection
    signal picked(string mode)

    ColumnLayout {
        anchors.fill: parent
        spacing: 20
        Item { Layout.fillHeight: true }
        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: "switch.2"
            size: 64
            color: page.Material.accent
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("Pick Your Style")
            font.pixelSize: 28
            font.bold: true
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            horizontalAlignment: Text.AlignHCenter
            text: qsTr("You can always change this later in Settings.")
            font.pixelSize: 15
            color: page.Material.secondaryTextColor
            wrapMode: Text.Wrap
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            spacing: 12
            Repeater {
                model: LibraryModeListModel { everyMode: true }
                delegate: AbstractButton {
                    id: modeRow
                    required property string mode
                    required property string title
                    required property string caption
                    required property string symbol
                    readonly property bool selected: page.selection === modeRow.mode
                    objectName: "styleRow_" + modeRow.mode
                    Layout.fillWidth: true
                    padding: 12
                    text: modeRow.title
                    Accessible.checked: selected
                    background: Rectangle {
                        radius: 14
                        color: modeRow.selected ? Qt.rgba(page.Material.accent.r, page.Material.accent.g, page.Material.accent.b, 0.12) : Qt.rgba(0.5, 0.5, 0.5, 0.08)
                    }
                    contentItem: RowLayout {
                        spacing: 14
                        SymbolIcon { Layout.preferredWidth: 32; symbol: modeRow.symbol; size: 24 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { Layout.fillWidth: true; text: modeRow.title; font.pixelSize: 16; font.weight: Font.DemiBold }
                            Label {
                                Layout.fillWidth: true
                                text: modeRow.caption
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: page.Material.secondaryTextColor
                            }
                        }
                        SymbolIcon {
                            visible: modeRow.selected
                            symbol: "checkmark.circle.fill"
                            size: 22
                            color: page.Material.accent
                        }
                    }
                    onClicked: page.picked(modeRow.mode)
                }
            }
        }
        Item { Layout.fillHeight: true }
    }
}
