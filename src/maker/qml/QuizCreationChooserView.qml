pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform
import Lumoret.Maker

// The maker's first page: an AI quiz or a manual quiz. The manual card opens the classic maker; only the
// variant lets "AB_makerredesign" send it to the quiz editor instead. A page a card opens is made once and
// kept when the user goes back, so a half-written quiz is there again when its card is chosen next.
// The first card has the keys whenever the chooser shows; the arrows move between the cards and Return
// or Space chooses.
Page {
    id: chooserView
    objectName: "quizCreationChooser"

    // A host's own classic maker (the module's otherwise) and the AI quiz page when it exists.
    property Component classicMakerComponent: null
    property Component aiQuizComponent: null
    // Handed on to the quiz editor's assistant sheet.
    property Component assistantComponent: null
    // The variant: only the manual card, which follows "AB_makerredesign".
    property bool variant: false
    property bool libraryBackgroundActive: false

    readonly property QuizCreationChooser chooser: QuizCreationChooser {}
    readonly property alias stack: stack

    Material.accent: AppTheme.accent
    title: qsTr("Maker")
    implicitWidth: 760
    implicitHeight: 680
    background: Rectangle { color: AppTheme.colors(chooserView.Material.theme === Material.Dark).pageBackground }

    Component {
        id: navigationPage
        NavigationPage {
            visible: false
            onBack: chooserView.goBack()
        }
    }

    // The pages made so far, one per destination: { destination, page }. A destination is a host's
    // component, or the name of a file of this module (the editor, the classic maker; "" for none).
    property var keptPages: []
    function pageFor(destination) {
        for (const kept of keptPages) {
            if (kept.destination === destination)
                return kept.page
        }
        const page = navigationPage.createObject(chooserView) as NavigationPage
        if (destination === "ChooserEditor.qml")
            page.makeFrom(Qt.resolvedUrl(destination), { chooser: chooserView })
        else if (destination === "ClassicMakerView.qml")
            page.makeFrom(Qt.resolvedUrl(destination), {})
        else if (destination !== "")
            page.destination = destination
        keptPages = keptPages.concat([{ destination: destination, page: page }])
        return page
    }
    function show(destination) {
        const page = pageFor(destination)
        stack.push(page)
        page.takeKeys()
    }
    function goBack() {
        if (stack.depth > 1)
            stack.pop()
        chooserView.chooser.back()
        chooserView.takeKeys()
    }

    // The keys to the first card while the chooser's own page shows, else to the page it opened.
    function takeKeys() {
        if (!chooserView.visible)
            return
        if (stack.depth > 1) {
            (stack.currentItem as NavigationPage).takeKeys()
            return
        }
        if (aiCard && aiCard.visible)
            aiCard.forceActiveFocus(Qt.TabFocusReason)
        else if (manualCard)
            manualCard.forceActiveFocus(Qt.TabFocusReason)
    }
    onVisibleChanged: if (visible) takeKeys()
    // Once the stack has made its first page.
    Component.onCompleted: Qt.callLater(chooserView.takeKeys) // qmllint disable type

    // New Quiz: the manual card's page, the editor ready for a title.
    function startNewQuiz() {
        if (chooserView.chooser.showAIQuiz)
            goBack()
        chooserView.chooser.chooseManualQuiz()
        const page = stack.currentItem as NavigationPage
        if (page)
            page.startNewQuiz()
    }

    // The cards, set as the root page is made.
    property ChooserCard aiCard: null
    property ChooserCard manualCard: null

    function manualDestination() {
        if (chooserView.variant && chooserView.chooser.makerRedesign)
            return "ChooserEditor.qml"
        return chooserView.classicMakerComponent ? chooserView.classicMakerComponent : "ClassicMakerView.qml"
    }

    Connections {
        target: chooserView.chooser
        function onShowManualQuizChanged() {
            if (chooserView.chooser.showManualQuiz)
                chooserView.show(chooserView.manualDestination())
        }
        function onShowAIQuizChanged() {
            if (chooserView.chooser.showAIQuiz)
                chooserView.show(chooserView.aiQuizComponent ? chooserView.aiQuizComponent : "")
        }
    }

    StackView {
        id: stack
        objectName: "chooserStack"
        anchors.fill: parent
        initialItem: rootPage
    }

    Component {
        id: rootPage
        Page {
            background: null
            // Under a page it opened the cards are out of sight: Tab passes them by.
            enabled: stack.depth === 1
            header: ToolBar {
                Material.elevation: 0
                Material.background: "transparent"
                implicitHeight: 48
                Label {
                    anchors.centerIn: parent
                    text: chooserView.title
                    color: chooserView.Material.foreground
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
            }

            ScrollView {
                id: scroller
                anchors.fill: parent
                contentWidth: availableWidth

                ColumnLayout {
                    width: Math.min(scroller.availableWidth - 40, 640)
                    x: (scroller.availableWidth - width) / 2
                    spacing: 20

                    ChooserHeader { Layout.fillWidth: true }

                    ChooserCard {
                        id: aiQuizCard
                        objectName: "aiQuizCard"
                        Component.onCompleted: chooserView.aiCard = aiQuizCard
                        KeyNavigation.down: manualQuizCard
                        visible: !chooserView.variant && chooserView.chooser.aiAvailable
                        Layout.fillWidth: true
                        text: qsTr("AI Quiz")
                        symbol: "apple.intelligence"
                        description: qsTr("Generate quizzes from worksheets, notes, and documents using on-device AI.")
                        textColor: "white"
                        fill: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: Qt.rgba(126 / 255, 204 / 255, 236 / 255, 1) }
                            GradientStop { position: 0.33; color: Qt.rgba(251 / 255, 173 / 255, 39 / 255, 1) }
                            GradientStop { position: 0.67; color: Qt.rgba(228 / 255, 151 / 255, 253 / 255, 1) }
                            GradientStop { position: 1.0; color: Qt.rgba(254 / 255, 57 / 255, 106 / 255, 1) }
                        }
                        onClicked: chooserView.chooser.chooseAIQuiz()
                    }

                    ChooserCard {
                        id: manualQuizCard
                        objectName: "manualQuizCard"
                        Component.onCompleted: chooserView.manualCard = manualQuizCard
                        KeyNavigation.up: aiQuizCard.visible ? aiQuizCard : null
                        Layout.fillWidth: true
                        text: qsTr("Manual Quiz")
                        symbol: "hammer.fill"
                        description: qsTr("Create your own questions and answers by hand.")
                        textColor: "black"
                        fill: Gradient {
                            GradientStop { position: 0.0; color: Qt.rgba(20 / 255, 196 / 255, 252 / 255, 1) }
                            GradientStop { position: 1.0; color: Qt.rgba(24 / 255, 110 / 255, 250 / 255, 1) }
                        }
                        onClicked: chooserView.chooser.chooseManualQuiz()
                    }

                    Item { implicitHeight: 12 }
                }
            }
        }
    }
}
