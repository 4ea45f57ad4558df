import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

ApplicationWindow {
    id: window
    width: 1100
    height: 720
    minimumWidth: 760
    minimumHeight: 500
    visible: true
    title: "Lumoret"

    Material.theme: Material.System
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent

    property string section: "home"

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            Layout.fillHeight: true
            Layout.preferredWidth: 220
            padding: 8
            Material.elevation: 1

            ColumnLayout {
                anchors.fill: parent
                spacing: 2

                Label {
                    text: "Lumoret"
                    font.pixelSize: 22
                    font.bold: true
                    Layout.margins: 12
                }

                Repeater {
                    model: [
                        { key: "home", title: qsTr("Home") },
                        { key: "maker", title: qsTr("Maker") },
                        { key: "planner", title: qsTr("Planner") }
                    ]
                    delegate: ItemDelegate {
                        required property var modelData
                        Layout.fillWidth: true
                        text: modelData.title
                        highlighted: window.section === modelData.key
                        onClicked: window.section = modelData.key
                    }
                }

                Item { Layout.fillHeight: true }
            }
        }

        Page {
            Layout.fillWidth: true
            Layout.fillHeight: true

            header: ToolBar {
                Material.background: "transparent"
                Material.elevation: 0
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 20
                    font.pixelSize: 20
                    text: window.section === "maker" ? qsTr("Maker")
                        : window.section === "planner" ? qsTr("Planner") : qsTr("Home")
                }
            }

            Label {
                anchors.centerIn: parent
                text: qsTr("Welcome to Lumoret")
                font.pixelSize: 28
                color: Material.accent
            }
        }
    }
}
