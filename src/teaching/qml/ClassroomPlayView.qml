pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching
import Lumoret.Platform

// What a student sees during a live class, one layout per phase; every action goes to the client.
Page {
    id: view
    objectName: "classroomPlayView"

    required property ClassroomClient client
    // The typed answer; kept until it is sent, so text left at a reveal comes back at the next question.
    property string typed

    readonly property int phase: view.client.phase

    function submitTyped() {
        client.submitAnswer(typed)
        typed = ""
    }

    header: Pane {
        padding: 4
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "leaveClassButton"
                text: qsTr("Leave")
                font.capitalization: Font.MixedCase
                onClicked: view.client.reset()
            }
            Label {
                Layout.fillWidth: true
                text: view.client.classTitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
            }
            Item { Layout.preferredWidth: 64 }
        }
    }

    // Joining.
    ColumnLayout {
        anchors.centerIn: parent
        visible: view.phase === ClassroomClient.Phase.Idle || view.phase === ClassroomClient.Phase.Joining
        spacing: 12
        BusyIndicator { Layout.alignment: Qt.AlignHCenter; running: parent.visible }
        Label { Layout.alignment: Qt.AlignHCenter; text: qsTr("Joining…") }
        Label {
            objectName: "discoveryStatus"
            visible: text.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: view.width - 32
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.client.discoveryStatus
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
    }

    // Lobby.
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        visible: view.phase === ClassroomClient.Phase.Lobby
        spacing: 16
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("You're in! Waiting for the teacher to start…")
        }
        Label {
            objectName: "studentVerificationCode"
            visible: text.length > 0
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: view.client.verificationCode.length > 0
                ? qsTr("Code %1: the teacher's screen shows the same beside your name.").arg(view.client.verificationCode)
                : ""
            opacity: 0.7
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: view.client.lobbyModel
            delegate: ItemDelegate {
                id: lobbyRow
                required property string name
                width: ListView.view.width
                contentItem: Label { text: lobbyRow.name; textFormat: Text.PlainText; elide: Text.ElideRight }
            }
        }
    }

    // Question.
    Flickable {
        anchors.fill: parent
        visible: view.phase === ClassroomClient.Phase.Question && view.client.hasQuestion
        contentHeight: questionColumn.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: questionColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 20
            RowLayout {
                Layout.fillWidth: true
                Label { text: qsTr("Q%1/%2").arg(view.client.questionIndex + 1).arg(view.client.questionTotal) }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "studentSeconds"
                    text: qsTr("%1s").arg(view.client.secondsLeft)
                    font.pixelSize: 24
                    font.bold: true
                }
            }
            Label {
                Layout.fillWidth: true
                text: view.client.questionPrompt
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 22
            }
            Label {
                objectName: "studentScoreNote"
                Layout.fillWidth: true
                visible: text.length > 0
                text: view.client.scoreNote
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.bold: true
            }
            Repeater {
                model: !view.client.hasAnswered && QuestionKinds.isChoice(view.client.questionType) ? view.client.choicesModel : null
                // The projector's tile of the same place: its colour and its shape.
                delegate: AbstractButton {
                    id: choice
                    objectName: "studentAnswerTile"
                    required property int index
                    required property var model
                    readonly property color tileColor: AnswerTiles.color(index)
                    readonly property string shape: AnswerTiles.shape(index)
                    Layout.fillWidth: true
                    padding: 14
                    contentItem: RowLayout {
                        spacing: 12
                        Label {
                            objectName: "studentAnswerShape"
                            text: choice.shape
                            color: "white"
                            font.pixelSize: 22
                        }
                        Label {
                            Layout.fillWidth: true
                            text: choice.model.display
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: "white"
                        }
                    }
                    background: Rectangle {
                        radius: AnswerTiles.radius
                        color: choice.tileColor
                    }
                    FocusMark { controlRadius: AnswerTiles.radius }
                    onClicked: view.client.submitAnswer(choice.model.display)
                }
            }
            TextField {
                objectName: "typedAnswerField"
                Layout.fillWidth: true
                visible: !view.client.hasAnswered && !QuestionKinds.isChoice(view.client.questionType)
                placeholderText: qsTr("Your answer")
                placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                text: view.typed
                onTextEdited: view.typed = text
                // Return sends, as Submit does: an answer typed but not sent is lost when time runs out.
                onAccepted: view.submitTyped()
                // Has the keys whenever a question asks for typing: what the student types is never lost.
                onVisibleChanged: if (visible) forceActiveFocus()
                Component.onCompleted: if (visible) forceActiveFocus()
            }
            AccentButton {
                objectName: "submitAnswerButton"
                visible: !view.client.hasAnswered && !QuestionKinds.isChoice(view.client.questionType)
                text: qsTr("Submit")
                font.capitalization: Font.MixedCase
                onClicked: view.submitTyped()
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: view.client.hasAnswered
                text: qsTr("Answer locked in ✅")
                font.pixelSize: 18
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: view.client.hasAnswered
                text: qsTr("Waiting for everyone…")
                opacity: 0.65
            }
        }
    }

    // Reveal.
    Flickable {
        anchors.fill: parent
        visible: view.phase === ClassroomClient.Phase.Reveal
        contentHeight: revealColumn.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: revealColumn
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16
            readonly property bool graded: QuestionKinds.isGraded(view.client.questionType)
            Label {
                objectName: "studentRevealScoreNote"
                Layout.fillWidth: true
                visible: text.length > 0
                text: view.client.scoreNote
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 18
                font.bold: true
            }
            Label {
                objectName: "revealVerdict"
                Layout.alignment: Qt.AlignHCenter
                visible: revealColumn.graded
                text: view.client.verdictHeadline
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.maximumWidth: revealColumn.width
                color: view.client.verdict.wasCorrect === true ? AppTheme.colors(view.Material.theme === Material.Dark).correct : AppTheme.colors(view.Material.theme === Material.Dark).incorrect
                font.pixelSize: 34
                font.bold: true
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: revealColumn.graded
                // Qt 6.4 has no QML type for qint64.
                text: qsTr("Your score: %1").arg(view.client.verdict.myScore) // qmllint disable type
            }
            Label {
                objectName: "revealAnswer"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                visible: revealColumn.graded
                text: qsTr("Answer: %1").arg(view.client.verdict.correctAnswer)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 18
            }
            Label {
                Layout.fillWidth: true
                visible: view.client.verdict.explanation.length > 0
                text: view.client.verdict.explanation
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Waiting for the teacher…")
                opacity: 0.65
            }
        }
    }

    // Finished.
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        visible: view.phase === ClassroomClient.Phase.Finished
        spacing: 14
        Label {
            objectName: "classEndedNote"
            Layout.alignment: Qt.AlignHCenter
            visible: view.client.endedByTeacher
            text: qsTr("The teacher ended the class.")
            font.pixelSize: 18
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Final results 🏆")
            font.pixelSize: 26
            font.bold: true
        }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: view.client.leaderboardModel
            delegate: ItemDelegate {
                id: leaderRow
                objectName: "studentLeaderboardRow"
                required property int rank
                required property string name
                required property var score
                required property bool mine
                width: ListView.view.width
                contentItem: RowLayout {
                    Label { text: leaderRow.rank }
                    Label {
                        Layout.fillWidth: true
                        text: leaderRow.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.bold: leaderRow.mine
                    }
                    Label { text: leaderRow.score }
                }
            }
        }
        Button {
            objectName: "saveSharedQuizButton"
            Layout.alignment: Qt.AlignHCenter
            visible: view.client.sharedQuiz.hasFile
            enabled: !view.client.sharedQuiz.saved
            font.capitalization: Font.MixedCase
            text: view.client.sharedQuiz.saved ? qsTr("Saved to your library ✓") : qsTr("Save quiz to library")
            onClicked: view.client.sharedQuiz.save()
        }
        Label {
            objectName: "sharedQuizError"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: parent.width
            visible: !view.client.sharedQuiz.saved && view.client.sharedQuiz.errorText.length > 0
            text: view.client.sharedQuiz.errorText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors(view.Material.theme === Material.Dark).error
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            visible: !view.client.sharedQuiz.hasFile && view.client.sharedQuiz.errorText.length === 0
            text: view.client.sharedQuiz.pending ? qsTr("Receiving the quiz…") : qsTr("Your teacher didn't share the quiz file.")
            opacity: 0.65
        }
        Button {
            objectName: "classDoneButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 16
            text: qsTr("Done")
            font.capitalization: Font.MixedCase
            onClicked: view.client.reset()
        }
    }
}
