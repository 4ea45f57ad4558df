import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Content

// The welcome pager: information pages, then the library mode, with one button that steps through and
// finally finishes.
Page {
    id: pager
    objectName: "welcomePager"

    readonly property WelcomeOnboarding model: WelcomeOnboarding {}
    signal finished()

    font.capitalization: Font.MixedCase
    Connections {
        target: pager.model
        function onFinished() { pager.finished() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12

        SwipeView {
            id: pages
            objectName: "welcomePages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            currentIndex: pager.model.page
            onCurrentIndexChanged: pager.model.page = currentIndex

            Repeater {
                model: pager.model.pages
                Item {
                    id: infoPage
                    required property var modelData
                    ColumnLayout {
                        anchors.centerIn: parent
                        width: Math.min(parent.width - 64, 520)
                        spacing: 20
                        SymbolIcon {
                            Layout.alignment: Qt.AlignHCenter
                            symbol: infoPage.modelData.icon
                            size: 64
                            color: pager.Material.accent
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: infoPage.modelData.title
                            font.pixelSize: 28
                            font.bold: true
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.Wrap
                            text: infoPage.modelData.message
                            font.pixelSize: 16
                            opacity: 0.65
                        }
                    }
                }
            }

            // The mode page.
            Item {
                ColumnLayout {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 64, 480)
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Choose Your Library")
                        font.pixelSize: 26
                        font.bold: true
                        Layout.bottomMargin: 8
                    }
                    Repeater {
                        model: pager.model.modes
                        RadioDelegate {
                            id: modeRow
                            required property var modelData
                            objectName: "mode_" + modelData.mode
                            Layout.fillWidth: true
                            checked: pager.model.libraryMode === modelData.mode
                            onClicked: pager.model.libraryMode = modelData.mode
                            contentItem: ColumnLayout {
                                spacing: 2
                                Label { text: modeRow.modelData.title; font.pixelSize: 16; font.weight: Font.DemiBold }
                                Label { text: modeRow.modelData.detail; opacity: 0.6; Layout.fillWidth: true; elide: Text.ElideRight }
                            }
                        }
                    }
                }
            }
        }

        PageIndicator {
            Layout.alignment: Qt.AlignHCenter
            count: pager.model.pageCount
            currentIndex: pages.currentIndex
        }

        Button {
            objectName: "welcomeButton"
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 24
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            implicitHeight: 52
            highlighted: true
            text: pager.model.buttonLabel
            font.pixelSize: 16
            font.weight: Font.DemiBold
            onClicked: pager.model.advance()
        }
    }
}
