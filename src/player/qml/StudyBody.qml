// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// Study mode: the loaded quiz's questions with their answers, as a list or as flashcards that turn
// over when clicked (or with Space) and move with the arrow keys and Page Up/Down. Keep the same
// StudyBody (or deck) for the window, so turned cards stay turned.
Pane {
    id: root

    required property LumoretViewModel viewModel
    property StudyDeck deck: StudyDeck { viewModel: root.viewModel }

    padding: 0
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase
    Material.accent: AppTheme.accent

    Loader {
        anchors.fill: parent
        focus: true
        objectName: "studyContent"
        sourceComponent: !root.deck.hasQuiz ? emptyState : (root.deck.flashcards ? flashcards : list)
    }

    // The standard empty state of the app: a symbol and a title, no description.
    Component {
        id: emptyState
        Item {
            ColumnLayout {
                objectName: "noQuizLoaded"
                anchors.centerIn: parent
                width: parent.width - 48
                spacing: 12
                SymbolIcon { symbol: "book"; size: 56; opacity: 0.45; Layout.alignment: Qt.AlignHCenter }
                Label {
                    objectName: "noQuizLoadedTitle"
                    text: qsTr("No Quiz Loaded")
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
    }

    Component {
        id: list
        ListView {
            id: listView
            objectName: "studyList"
            clip: true
            spacing: 12
            topMargin: 16
            bottomMargin: 16
            model: root.deck.cards
            ScrollBar.vertical: ScrollBar {}
            delegate: Pane {
                id: section
                required property var modelData
                width: Math.min(listView.width - 48, 720)
                x: (listView.width - width) / 2
                Material.elevation: 1
                padding: 16
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 8
                    Label {
                        objectName: "studyQuestion"
                        text: section.modelData.question
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        font.bold: true
                        font.capitalization: Font.AllUppercase
                        opacity: 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    Image {
                        visible: source != ""
                        source: section.modelData.imageUrl
                        fillMode: Image.PreserveAspectFit
                        Layout.fillWidth: true
                        Layout.maximumHeight: 250
                        Layout.preferredHeight: visible ? Math.min(250, implicitHeight) : 0
                    }
                    Loader {
                        active: section.modelData.hasMedia
                        visible: active
                        Layout.fillWidth: true
                        sourceComponent: QuestionMediaView { media: section.modelData.media }
                    }
                    Label {
                        objectName: "studyAnswer"
                        text: section.modelData.answer
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    Component {
        id: flashcards
        ColumnLayout {
            spacing: 8
            SwipeView {
                id: pages
                objectName: "studyPages"
                clip: true
                focus: true
                Layout.fillWidth: true
                Layout.fillHeight: true
                // The keys come to the cards whenever they show, without a click first.
                Component.onCompleted: if (visible) forceActiveFocus()
                onVisibleChanged: if (visible) forceActiveFocus()
                Keys.onPressed: event => {
                    if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                        return
                    const turns = event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter
                    if (turns && pages.currentItem) {
                        root.deck.flipCard(pages.currentItem.modelData.key)
                        event.accepted = true
                        return
                    }
                    const page = root.deck.pageAfterKey(event.key, pages.currentIndex, pages.count)
                    if (page >= 0) {
                        pages.currentIndex = page
                        event.accepted = true
                    }
                }
                Repeater {
                    model: root.deck.cards
                    delegate: Item {
                        id: page
                        required property var modelData
                        readonly property bool flipped: root.deck.flippedKeys.indexOf(modelData.key) >= 0

                        Pane {
                            id: card
                            objectName: "flashcard_" + page.modelData.key
                            anchors.fill: parent
                            anchors.margins: 24
                            Material.elevation: 2
                            padding: 24

                            transform: Rotation {
                                origin.x: card.width / 2
                                origin.y: card.height / 2
                                axis { x: 0; y: 1; z: 0 }
                                angle: page.flipped ? 180 : 0
                                Behavior on angle { SpringAnimation { spring: 3; damping: 0.5 } }
                            }

                            ColumnLayout {
                                anchors.centerIn: parent
                                width: parent.width
                                spacing: 20
                                opacity: page.flipped ? 0 : 1
                                Behavior on opacity { NumberAnimation { duration: 150 } }
                                Label { text: qsTr("Question"); font.pixelSize: 12; font.bold: true; opacity: 0.6; Layout.alignment: Qt.AlignHCenter }
                                Label {
                                    text: page.modelData.question
                                    textFormat: Text.PlainText
                                    font.pixelSize: 22
                                    font.bold: true
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignHCenter
                                    Layout.fillWidth: true
                                }
                                Loader {
                                    active: page.modelData.hasMedia
                                    visible: active
                                    Layout.fillWidth: true
                                    sourceComponent: QuestionMediaView { media: page.modelData.media }
                                }
                                Image {
                                    visible: source != ""
                                    source: page.modelData.imageUrl
                                    fillMode: Image.PreserveAspectFit
                                    Layout.fillWidth: true
                                    Layout.maximumHeight: 250
                                    Layout.preferredHeight: visible ? Math.min(250, implicitHeight) : 0
                                }
                            }
                            ColumnLayout {
                                anchors.centerIn: parent
                                width: parent.width
                                spacing: 20
                                opacity: page.flipped ? 1 : 0
                                Behavior on opacity { NumberAnimation { duration: 150 } }
                                // Mirrored, so it reads the right way round once the card has turned.
                                transform: Scale { origin.x: card.availableWidth / 2; xScale: -1 }
                                Label { text: qsTr("Answer"); font.pixelSize: 12; font.bold: true; opacity: 0.6; Layout.alignment: Qt.AlignHCenter }
                                Label {
                                    objectName: "flashcardAnswer"
                                    text: page.modelData.answer
                                    textFormat: Text.PlainText
                                    font.pixelSize: 20
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignHCenter
                                    padding: 16
                                    Layout.fillWidth: true
                                }
                            }
                            TapHandler {
                                onTapped: {
                                    root.deck.flipCard(page.modelData.key)
                                    pages.forceActiveFocus()
                                }
                            }
                        }
                    }
                }
            }
            PageIndicator {
                count: pages.count
                currentIndex: pages.currentIndex
                interactive: true
                onCurrentIndexChanged: pages.currentIndex = currentIndex
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 12
            }
        }
    }
}
