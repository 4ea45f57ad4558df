import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// A single-line field whose placeholder stays readable above it once text is typed.
ColumnLayout {
    id: labeled

    property alias placeholderText: field.placeholderText
    property alias text: field.text
    property alias field: field
    signal edited(string text)

    spacing: 0

    Label {
        text: field.placeholderText
        opacity: field.text !== "" ? 1 : 0
        font.pixelSize: 11
        color: field.activeFocus ? AppTheme.readableTint(labeled.Material.accent, labeled.Material.theme === Material.Dark) : AppTheme.colors(labeled.Material.theme === Material.Dark).secondaryLabel
    }

    TextField {
        id: field
        Layout.fillWidth: true
        topPadding: 4
        selectByMouse: true
        placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        onTextEdited: labeled.edited(text)
    }
}
