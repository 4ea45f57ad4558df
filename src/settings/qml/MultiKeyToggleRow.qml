import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// One switch for several Boolean preferences: building the row fills the unset keys with defaultValue, the
// switch starts from the first key and every change stores the value under all keys.
Control {
    id: row

    property var keys: []
    property string title
    property string subtitle
    property string icon
    property bool defaultValue: false
    readonly property MultiKeyToggleState toggle: MultiKeyToggleState {
        keys: row.keys
        defaultValue: row.defaultValue
    }

    Component.onCompleted: toggle.create()

    padding: 12
    background: OnboardingCard {}
    contentItem: RowLayout {
        spacing: 10
        SymbolIcon {
            visible: row.icon.length > 0
            Layout.preferredWidth: 24
            symbol: row.icon
            size: 20
            color: AppTheme.readableTint(row.Material.accent, row.Material.theme === Material.Dark)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Label {
                visible: row.subtitle.length > 0
                Layout.fillWidth: true
                text: row.subtitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
            }
        }
        Switch {
            objectName: "multiKeySwitch"
            Accessible.name: row.title
            checked: row.toggle.isOn
            onToggled: row.toggle.isOn = checked
            FocusMark { controlRadius: 12 }
        }
    }
}
