pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// Study mode's flashcards, turned by a click or Space and moved with the keys, made by StudyBody.
ColumnLayout {
    id: cards
    required property StudyDeck deck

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
            if (turns && pages.count > 0) {
                cards.deck.flipCardAt(pages.currentIndex)
                event.accepted = true
                return
            }
            const page = cards.deck.pageAfterKey(event.key, pages.currentIndex, pages.count)
            if (page >= 0) {
                pages.currentIndex = page
                event.accepted = true
            }
        }
        Repeater {
            model: cards.deck.cards
            delegate: Item {
                id: page
                required property string key
                required property string question
                required property string answer
                required property string imageUrl
                required property bool hasMedia
                required property questionMedia media
                required property bool flipped

                Pane {
                    id: card
                    objectName: "flashcard_" + page.key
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
                            text: page.question
                            textFormat: Text.PlainText
                            font.pixelSize: 22
                            font.bold: true
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignHCenter
                            Layout.fillWidth: true
                        }
                        Loader {
                            active: page.hasMedia
                            visible: active
                            Layout.fillWidth: true
                            Component.onCompleted: setSource("qrc:/Lumoret/Core/QuestionMediaView.qml", { media: page.media })
                        }
                        Image {
                            visible: source != ""
                            source: page.imageUrl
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
                            text: page.answer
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
                            cards.deck.flipCard(page.key)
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
