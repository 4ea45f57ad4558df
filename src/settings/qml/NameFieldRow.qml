import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// A text preference typed in place: starts from the stored text and stores every keystroke as typed.
Control {
    id: row

    property string key
    property string title
    property string placeholder
    property string icon
    readonly property alias textField: field

    // Text typed elsewhere on the page: the field takes it and the keys, and stores it as if typed here.
    function type(text) {
        field.forceActiveFocus()
        field.insert(field.cursorPosition, text)
        Preferences.setValue(row.key, field.text)
    }

    padding: 12
    background: OnboardingCard {}
    contentItem: ColumnLayout {
        spacing: 8
        RowLayout {
            spacing: 10
            SymbolIcon {
                visible: row.icon.length > 0
                Layout.preferredWidth: 24
                symbol: row.icon
                size: 20
                color: AppTheme.readableTint(row.Material.accent, row.Material.theme === Material.Dark)
            }
            Label {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 14
                font.weight: Font.Medium
            }
        }
        TextField {
            id: field
            objectName: "nameFieldRowField"
            Layout.fillWidth: true
            placeholderText: row.placeholder
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            font.capitalization: Font.MixedCase
            // Read once: the row keeps what the user types.
            Component.onCompleted: text = Preferences.text(row.key)
            onTextEdited: Preferences.setValue(row.key, text)
            FocusMark { controlRadius: 4 }
        }
    }
}
