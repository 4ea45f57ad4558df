import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

// The welcome pager: four pages that can be swiped or stepped through with the button, which says
// "Get Started" on the last page and then reports finished() each time; the host decides what that means.
// `compact` gives the short form: three information pages, then "Pick Your Style".
Page {
    id: pager
    objectName: "welcomePager"

    property bool compact: false
    readonly property WelcomeOnboarding model: WelcomeOnboarding { compact: pager.compact }
    signal finished()

    font.capitalization: Font.MixedCase
    // The keys come here first when the pager shows: it covers everything else.
    focus: true
    Keys.onPressed: (event) => {
        if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
            return
        // Return on a focused "Back" goes back, as Space does.
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && backButton.activeFocus) {
            pager.model.goBack()
            event.accepted = true
            return
        }
        event.accepted = pager.model.handleKey(event.key)
    }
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

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 24
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            spacing: 12

            Button {
                id: backButton
                objectName: "welcomeBackButton"
                visible: pager.model.canGoBack
                implicitHeight: 52
                flat: true
                text: qsTr("Back")
                font.pixelSize: 16
                onClicked: pager.model.goBack()
            }
            Button {
                objectName: "welcomeButton"
                Layout.fillWidth: true
                implicitHeight: 52
                highlighted: true
                focus: true
                text: pager.model.buttonLabel
                font.pixelSize: 16
                font.weight: Font.DemiBold
                onClicked: pager.model.advance()
            }
        }
    }
}
