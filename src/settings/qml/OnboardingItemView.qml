// Its Loader's components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// The row for one onboarding item, chosen by its kind.
Loader {
    id: itemView

    required property string kind
    required property var keys
    required property string key
    required property string title
    required property string subtitle
    required property string icon
    required property string text
    required property string placeholder
    required property bool defaultValue
    property bool shown: true

    sourceComponent: {
        switch (kind) {
        case "toggle": return toggleRow
        case "info": return infoRow
        case "modePicker": return pickerRow
        case "textField": return nameRow
        case "modePreview": return previewRow
        case "styleList": return styleRow
        }
        return null
    }

    Component {
        id: toggleRow
        MultiKeyToggleRow {
            keys: itemView.keys
            title: itemView.title
            subtitle: itemView.subtitle
            icon: itemView.icon
            defaultValue: itemView.defaultValue
        }
    }
    Component {
        id: infoRow
        RowLayout {
            spacing: 8
            SymbolIcon {
                Layout.leftMargin: 12
                Layout.alignment: Qt.AlignTop
                symbol: itemView.icon
                size: 16
                color: AppTheme.colors(itemView.Material.theme === Material.Dark).secondaryLabel
            }
            Label {
                Layout.fillWidth: true
                Layout.rightMargin: 12
                text: itemView.text
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppTheme.colors(itemView.Material.theme === Material.Dark).secondaryLabel
            }
        }
    }
    Component {
        id: pickerRow
        ModePickerRow { title: itemView.title; shown: itemView.shown }
    }
    Component {
        id: nameRow
        NameFieldRow {
            key: itemView.key
            title: itemView.title
            placeholder: itemView.placeholder
            icon: itemView.icon
        }
    }
    Component {
        id: previewRow
        ModePreviewRow {}
    }
    // The compact pager's style page: every mode, "Developer" too, stored as picked.
    Component {
        id: styleRow
        StyleListRow {
            readonly property LibraryModeSetting modes: LibraryModeSetting {}
            selection: modes.settingsSelection
            onPicked: mode => modes.setMode(mode)
        }
    }
}
