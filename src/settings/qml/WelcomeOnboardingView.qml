import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

// The welcome pager: four pages that can be swiped or stepped through with the button, which says
// "Get Started" on the last page and then reports finished() each time; the host decides what that means.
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
                delegate: OnboardingPageView {}
            }
        }

        PageIndicator {
            objectName: "welcomePageDots"
            Layout.alignment: Qt.AlignHCenter
            count: pager.model.pageCount
            currentIndex: pages.currentIndex
            interactive: true
            onCurrentIndexChanged: pager.model.page = currentIndex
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
