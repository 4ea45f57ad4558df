import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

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

            // One repeater for every page, so the pages keep their order: the information pages, then the
            // mode page. (Items a repeater makes later are inserted before fixed pages.)
            Repeater {
                model: pager.model.pageCount
                Loader {
                    required property int index
                    readonly property var info: index < pager.model.pages.length ? pager.model.pages[index] : null
                    sourceComponent: info ? infoPage : modePage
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

    Component {
        id: infoPage
        Item {
            readonly property var page: parent ? parent.info : null
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 520)
                spacing: 20
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: page ? page.icon : ""
                    size: 64
                    color: pager.Material.accent
                }
                Label {
                    objectName: "welcomePageTitle"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: page ? page.title : ""
                    font.pixelSize: 28
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: page ? page.message : ""
                    font.pixelSize: 16
                    opacity: 0.65
                }
            }
        }
    }

    Component {
        id: modePage
        Item {
            ColumnLayout {
                anchors.centerIn: parent
                width: Math.min(parent.width - 64, 480)
                spacing: 8
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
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
                        // The text puts the circle at the trailing edge (without one it sits in the middle)
                        // and names the row for screen readers.
                        text: modelData.title
                        checked: pager.model.libraryMode === modelData.mode
                        onClicked: pager.model.libraryMode = modelData.mode
                        contentItem: Item {
                            implicitHeight: texts.implicitHeight
                            ColumnLayout {
                                id: texts
                                anchors.fill: parent
                                anchors.leftMargin: modeRow.mirrored ? modeRow.indicator.width + modeRow.spacing : 0
                                anchors.rightMargin: modeRow.mirrored ? 0 : modeRow.indicator.width + modeRow.spacing
                                spacing: 2
                                Label {
                                    objectName: "modeTitle"
                                    Layout.fillWidth: true
                                    text: modeRow.text
                                    font.pixelSize: 16
                                    font.weight: Font.DemiBold
                                    elide: Text.ElideRight
                                }
                                Label {
                                    objectName: "modeDetail"
                                    Layout.fillWidth: true
                                    text: modeRow.modelData.detail
                                    opacity: 0.6
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
