pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// A miniature of the application's tab interface for one library mode: the first sample page with its bar
// (settings and add buttons) and the tab bar. Drawn in the opposite appearance of its surroundings so it
// stands out; it takes no clicks.
Item {
    id: preview
    objectName: "appStylePreview"

    // The mode's raw value; a text that is no mode shows projects.
    property string mode: "projects"
    readonly property LibraryModeSetting setting: LibraryModeSetting {}
    readonly property PreviewTabModel tabs: PreviewTabModel { mode: preview.mode; trophies: preview.setting.trophies }
    readonly property bool darkSurroundings: Material.theme === Material.Dark

    implicitHeight: 300
    implicitWidth: 360
    enabled: false
    Accessible.ignored: true

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 22
        Material.theme: preview.darkSurroundings ? Material.Light : Material.Dark
        // The device is drawn in the theme opposite to its surroundings.
        readonly property ThemeColors device: AppTheme.colors(!preview.darkSurroundings)
        color: device.background
        readonly property color ink: device.label
        readonly property color faint: device.secondaryLabel
        readonly property color bar: device.pageBackground
        readonly property color accentInk: AppTheme.readableTint(preview.Material.accent, !preview.darkSurroundings)

        // The page: its bar, then the title (large in simple mode).
        SymbolIcon {
            x: 18; y: 16
            symbol: "gearshape"; size: 20
            color: frame.accentInk
        }
        SymbolIcon {
            anchors.right: parent.right; anchors.rightMargin: 18; y: 16
            symbol: "plus"; size: 22
            color: frame.accentInk
        }
        Label {
            objectName: "previewTitle"
            visible: !preview.tabs.largeTitles
            anchors.horizontalCenter: parent.horizontalCenter
            y: 16
            text: preview.tabs.firstTitle
            color: frame.ink
            font.pixelSize: 15
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "previewLargeTitle"
            visible: preview.tabs.largeTitles
            x: 18; y: 50
            text: preview.tabs.firstTitle
            color: frame.ink
            font.pixelSize: 28
            font.bold: true
        }

        // The tab bar.
        Rectangle {
            id: tabBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 58
            radius: frame.radius
            color: frame.bar
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: frame.radius
                color: frame.bar
            }
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                height: 1
                color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
            }
            Row {
                objectName: "previewTabs"
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                anchors.bottomMargin: 6
                Repeater {
                    model: preview.tabs
                    delegate: Column {
                        id: tab
                        required property int index
                        required property string title
                        required property string symbol
                        width: (tabBar.width - 16) / Math.max(1, preview.tabs.count)
                        topPadding: 8
                        spacing: 2
                        SymbolIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            symbol: tab.symbol
                            size: 22
                            color: tab.index === 0 ? frame.accentInk : frame.faint
                        }
                        Label {
                            objectName: "previewTab_" + tab.title
                            width: tab.width
                            horizontalAlignment: Text.AlignHCenter
                            text: tab.title
                            elide: Text.ElideRight
                            font.pixelSize: 10
                            color: tab.index === 0 ? frame.accentInk : frame.faint
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: frame.radius
        color: "transparent"
        border.width: 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
    }
}
