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
    // A text field of the shown page has the keys: what it types is its own.
    readonly property bool typing: {
        const item = pager.Window.activeFocusItem
        const shown = pages.currentItem as OnboardingPageView
        return item !== null && shown !== null && shown.holdsField(item)
    }
    Keys.onPressed: (event) => {
        if (pager.typing) {
            // Only Return and the page keys leave a field; Space and the arrows stay its own at either end.
            event.accepted = pager.model.handleFieldKey(event.key, event.modifiers)
                             || event.key === Qt.Key_Left || event.key === Qt.Key_Right
                             || event.key === Qt.Key_Space
            return
        }
        // Letters typed on a button or switch of a page with a field go to the field: a name typed on the
        // last page is never lost, nor its space taken as a press of the button.
        if (event.text.length > 0 && event.text.trim().length > 0
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                && pages.currentItem !== null && (pages.currentItem as OnboardingPageView).typeIntoField(event.text)) {
            event.accepted = true
            return
        }
        // Return on a focused "Back" goes back, as Space does.
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && backButton.activeFocus
                && !(event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))) {
            pager.model.goBack()
            event.accepted = true
            return
        }
        if (pager.model.handleKey(event.key, event.modifiers)) {
            event.accepted = true
            return
        }
        const shown = pages.currentItem as OnboardingPageView
        event.accepted = shown !== null && (event.key === Qt.Key_Down || event.key === Qt.Key_Up)
                && !(event.modifiers & (Qt.ShiftModifier | Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                && shown.scroll(event.key === Qt.Key_Down)
    }
    Connections {
        target: pager.model
        function onFinished() { pager.finished() }
    }
    Component.onCompleted: focusShownPage()

    // A page with a field gives it the keys as it shows; on the others the keys stay on the buttons, or go to
    // Next when they were on the page left behind.
    function focusShownPage() {
        const shown = pages.currentItem as OnboardingPageView
        if (shown !== null && shown.focusField())
            return
        if (!backButton.activeFocus && !nextButton.activeFocus)
            nextButton.forceActiveFocus()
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
            onCurrentItemChanged: pager.focusShownPage()
            // Tab goes to the shown page's controls, never to the view or a page itself.
            activeFocusOnTab: false
            // The arrows a page's controls leave are the pager's to judge (a field keeps them), not the list's.
            Component.onCompleted: contentItem.keyNavigationEnabled = false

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
                FocusMark { controlRadius: 4 }
            }
            AccentButton {
                id: nextButton
                objectName: "welcomeButton"
                Layout.fillWidth: true
                implicitHeight: 52
                focus: true
                text: pager.model.buttonLabel
                font.pixelSize: 16
                font.weight: Font.DemiBold
                onClicked: pager.model.advance()
            }
        }
    }
}
