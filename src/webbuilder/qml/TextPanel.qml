pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.WebBuilder
import Lumoret.Platform

// Text: the page title, the header emoji and the footer, each written on every edit. A filled field shows
// no placeholder, so each also carries its name above it.
ColumnLayout {
    id: panel
    required property WebBuilderState state
    spacing: 12

    Repeater {
        model: [
            { placeholder: qsTr("Page title (defaults to quiz title)"), caption: qsTr("Page title"), key: "pageTitle" },
            { placeholder: qsTr("Header emoji"), caption: qsTr("Header emoji"), key: "emoji" },
            { placeholder: qsTr("Footer text"), caption: qsTr("Footer text"), key: "footer" }
        ]
        delegate: ColumnLayout {
            id: entry
            required property var modelData
            Layout.fillWidth: true
            spacing: 0
            SectionLabel { text: entry.modelData.caption }
            TextField {
                objectName: entry.modelData.key + "Field"
                Layout.fillWidth: true
                placeholderText: entry.modelData.placeholder
                placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                Accessible.name: entry.modelData.placeholder
                selectByMouse: true
                text: panel.state.opts[entry.modelData.key]
                onTextEdited: panel.state.opts[entry.modelData.key] = text
            }
        }
    }
}
