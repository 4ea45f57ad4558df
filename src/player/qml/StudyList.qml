pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// Study mode's list: each question with its answers, made by StudyBody.
ListView {
    id: listView
    required property StudyDeck deck

    objectName: "studyList"
    clip: true
    spacing: 12
    topMargin: 16
    bottomMargin: 16
    model: listView.deck.cards
    ScrollBar.vertical: ScrollBar {}
    delegate: Pane {
        id: section
        required property string question
        required property string answer
        required property string imageUrl
        required property bool hasMedia
        required property questionMedia media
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
                text: section.question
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
                source: section.imageUrl
                fillMode: Image.PreserveAspectFit
                Layout.fillWidth: true
                Layout.maximumHeight: 250
                Layout.preferredHeight: visible ? Math.min(250, implicitHeight) : 0
            }
            Loader {
                active: section.hasMedia
                visible: active
                Layout.fillWidth: true
                Component.onCompleted: setSource("qrc:/Lumoret/Core/QuestionMediaView.qml", { media: section.media })
            }
            Label {
                objectName: "studyAnswer"
                text: section.answer
                textFormat: Text.PlainText
                font.pixelSize: 15
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }
    }
}
