import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

// The link buttons of the settings screen: the product website, when the build names one.
ColumnLayout {
    id: links
    objectName: "settingsLinkButtons"

    readonly property SettingsState settings: SettingsState {}
    readonly property bool hasButtons: settings.hasWebsite

    spacing: 12

    Button {
        objectName: "websiteButton"
        visible: links.settings.hasWebsite
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        implicitHeight: 50
        highlighted: true
        Material.accent: links.Material.accent
        font.capitalization: Font.MixedCase
        font.pixelSize: 16
        font.weight: Font.DemiBold
        text: qsTr("Visit our website")
        contentItem: Item {
            implicitWidth: label.implicitWidth
            implicitHeight: label.implicitHeight
            Row {
                id: label
                anchors.centerIn: parent
                spacing: 8
                SymbolIcon { symbol: "globe"; size: 20; color: AppTheme.textOn(links.Material.accent); anchors.verticalCenter: parent.verticalCenter }
                Label {
                    text: qsTr("Visit our website")
                    color: AppTheme.textOn(links.Material.accent)
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }
        onClicked: Qt.openUrlExternally(links.settings.websiteUrl)
        FocusMark {}
    }
}
