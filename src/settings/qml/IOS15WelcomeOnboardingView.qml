import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

// The compact welcome pager: information pages, then "Pick Your Style", with one button that steps through
// and finally finishes.
Page {
    id: pager
    objectName: "compactWelcomePager"

    readonly property IOS15WelcomeOnboarding model: IOS15WelcomeOnboarding {}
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
        OnboardingModePickerPage {
            selection: pager.model.libraryMode
            onPicked: (mode) => pager.model.libraryMode = mode
        }
    }
}
