// The pages it pushes reach this file's ids, which qmllint only follows with ComponentBehavior: Bound, and a
// pushed page's destination is made by a Loader, which Qt 6.4 refuses for a bound component.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform
import Lumoret.Maker

// The maker's first page: an AI quiz or a manual quiz. The manual card opens the classic maker; only the
// variant lets "AB_makerredesign" send it to the quiz editor instead.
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
        id: editorPage
        QuizMakerView {
            libraryBackgroundActive: chooserView.libraryBackgroundActive
            assistantComponent: chooserView.assistantComponent
        }
    }

    Component {
        id: classicPage
        ClassicMakerView {}
    }

    Component {
        id: emptyPage
        Item {}
    }

    Component {
        id: navigationPage
        NavigationPage {
            onBack: {
                stack.pop()
                chooserView.chooser.back()
            }
        }
    }

    function manualDestination() {
        if (chooserView.variant && chooserView.chooser.makerRedesign)
            return editorPage
        return chooserView.classicMakerComponent ? chooserView.classicMakerComponent : classicPage
    }

    Connections {
        target: chooserView.chooser
        function onShowManualQuizChanged() {
            if (chooserView.chooser.showManualQuiz)
                stack.push(navigationPage, { destination: chooserView.manualDestination() })
        }
        function onShowAIQuizChanged() {
            if (chooserView.chooser.showAIQuiz)
                stack.push(navigationPage, {
                    destination: chooserView.aiQuizComponent ? chooserView.aiQuizComponent : emptyPage
                })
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
                        objectName: "aiQuizCard"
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
                        objectName: "manualQuizCard"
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
