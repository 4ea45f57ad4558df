pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// "Pick Your Style": every mode as a row with its symbol, title and caption; the selected one is ticked.
// It only reports the choice; the host stores it.
ColumnLayout {
    id: row

    property string selection
    signal picked(string mode)

    spacing: 12
    Repeater {
        model: LibraryModeListModel { everyMode: true }
        delegate: AbstractButton {
            id: modeRow
            required property string mode
            required property string title
            required property string caption
            required property string symbol
            readonly property bool selected: row.selection === modeRow.mode
            objectName: "styleRow_" + modeRow.mode
            Layout.fillWidth: true
            padding: 12
            text: modeRow.title
            Accessible.checked: selected
            background: Rectangle {
                radius: 14
                color: modeRow.selected ? Qt.rgba(row.Material.accent.r, row.Material.accent.g, row.Material.accent.b, 0.12) : Qt.rgba(0.5, 0.5, 0.5, 0.08)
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
                        color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
                    }
                }
                SymbolIcon {
                    visible: modeRow.selected
                    symbol: "checkmark.circle.fill"
                    size: 22
                    color: AppTheme.readableTint(row.Material.accent, row.Material.theme === Material.Dark)
                }
            }
            onClicked: row.picked(modeRow.mode)
        }
    }
}
