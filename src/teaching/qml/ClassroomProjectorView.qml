pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching
import Lumoret.Platform

// The large display of a classroom game for the class to see; it only shows the host's state.
Item {
    id: view
    objectName: "classroomProjectorView"

    required property ClassroomHost host
    // The answer tiles' colours, used in turn: the students' buttons show the same (AnswerTiles).
    property list<color> tileColors: AnswerTiles.colors
    // The height at the bottom that something is drawn over.
    property real coveredBottom: 0
    signal tapped()

    readonly property bool inLobby: host.phase === ClassroomHost.Phase.Lobby

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0.08, 0.08, 0.30, 1) }
            GradientStop { position: 1; color: "black" }
        }
    }

    Item {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 32
        anchors.rightMargin: 32
        anchors.topMargin: 32
        anchors.bottomMargin: 32 + view.coveredBottom

        // Lobby: title, who has joined.
        Flickable {
            anchors.fill: parent
            visible: view.inLobby
            contentHeight: lobbyColumn.implicitHeight
            clip: true
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: lobbyColumn
                width: parent.width
                // Tighter in a short window; the joined count comes right after the title so it stays in view.
                spacing: content.height < 300 ? 4 : 20
                Label {
                    Layout.fillWidth: true
                    text: view.host.title
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    color: "white"
                    font.pixelSize: Math.max(18, Math.min(44, content.height / 5))
                    font.bold: true
                }
                Label {
                    objectName: "projectorJoinedCount"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("%1 joined").arg(view.host.playerCount)
                    color: "white"
                    font.pixelSize: Math.max(24, Math.min(72, content.height / 3))
                    font.weight: Font.Black
                }
                Label {
                    objectName: "projectorHeadline"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: view.host.lobbyHeadline
                    color: "white"
                    // Above the teacher's panel in the smallest window, title, count and this line all show.
                    font.pixelSize: content.height < 300 ? 15 : 22
                }
                Flow {
                    Layout.fillWidth: true
                    spacing: 12
                    Repeater {
                        model: view.host.joined
                        delegate: Rectangle {
                            required property string name
                            width: Math.max(140, nameLabel.implicitWidth + 28)
                            height: nameLabel.implicitHeight + 16
                            radius: 20
                            color: Qt.rgba(1, 1, 1, 0.15)
                            Label {
                                id: nameLabel
                                anchors.centerIn: parent
                                width: Math.min(implicitWidth, parent.width - 28)
                                elide: Text.ElideRight
                                text: parent.name
                                textFormat: Text.PlainText
                                color: "white"
                            }
                        }
                    }
                }
            }
        }

        // Question: header, prompt, tiles or "Answer on your device".
        ColumnLayout {
            anchors.fill: parent
            visible: view.host.phase === ClassroomHost.Phase.Question
            spacing: 24
            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: qsTr("Question %1/%2").arg(view.host.currentIndex + 1).arg(view.host.questionCount)
                    color: "white"
                    font.pixelSize: 20
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "projectorAnswered"
                    text: qsTr("%1/%2 answered").arg(view.host.answeredCount).arg(view.host.answeringCount)
                    color: "white"
                    font.pixelSize: 20
                }
                Label {
                    objectName: "projectorSeconds"
                    Layout.leftMargin: 16
                    text: view.host.secondsLeft
                    color: "white"
                    font.pixelSize: 52
                    font.bold: true
                }
            }
            Label {
                Layout.fillWidth: true
                text: view.host.question.prompt
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: "white"
                font.pixelSize: 40
                font.weight: Font.DemiBold
            }
            Item { Layout.fillHeight: true }
            Loader {
                Layout.fillWidth: true
                active: QuestionKinds.isChoice(view.host.question.type)
                Component.onCompleted: setSource(Qt.resolvedUrl("ProjectorChoiceGrid.qml"), { view: view, revealed: false })
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                visible: !QuestionKinds.isChoice(view.host.question.type)
                text: qsTr("Answer on your device")
                color: "white"
                opacity: 0.7
                font.pixelSize: 22
            }
            Label {
                objectName: "projectorScoreNote"
                Layout.alignment: Qt.AlignHCenter
                visible: text.length > 0
                text: view.host.question.scoreNote
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: 22
                font.bold: true
            }
            Item { Layout.fillHeight: true }
        }

        // Reveal: the answer, the tiles faded but the right ones, the top five. The leaderboard is never
        // scrolled out of view: it follows the answer, or stands beside it when the window is short.
        Item {
            id: reveal
            anchors.fill: parent
            visible: view.host.phase === ClassroomHost.Phase.Reveal
            readonly property bool sideBySide: height < 680 && width >= 480

            Flickable {
                id: answerArea
                width: reveal.sideBySide ? (reveal.width - 24) * 0.55 : reveal.width
                height: reveal.sideBySide ? reveal.height
                                          : Math.min(contentHeight, Math.max(0, reveal.height - board.implicitHeight - 18))
                contentHeight: revealColumn.implicitHeight
                clip: true
                ColumnLayout {
                    id: revealColumn
                    width: answerArea.width
                    spacing: 18
                    Label {
                        Layout.fillWidth: true
                        text: view.host.question.prompt
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "white"
                        font.pixelSize: 30
                        font.weight: Font.DemiBold
                    }
                    Label {
                        objectName: "projectorRevealScoreNote"
                        Layout.fillWidth: true
                        visible: text.length > 0
                        text: view.host.question.scoreNote
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "white"
                        font.pixelSize: 26
                        font.bold: true
                    }
                    Label {
                        objectName: "projectorAnswer"
                        Layout.fillWidth: true
                        visible: view.host.question.graded
                        text: qsTr("Answer: %1").arg(view.host.question.correctText)
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: AppTheme.colors(view.Material.theme === Material.Dark).correct
                        font.pixelSize: 44
                        font.bold: true
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: QuestionKinds.isChoice(view.host.question.type)
                        Component.onCompleted: setSource(Qt.resolvedUrl("ProjectorChoiceGrid.qml"), { view: view, revealed: true })
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: view.host.question.explanation.length > 0
                        text: view.host.question.explanation
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        color: "white"
                        font.pixelSize: 22
                    }
                }
            }

            ColumnLayout {
                id: board
                objectName: "projectorLeaderboard"
                x: reveal.sideBySide ? answerArea.width + 24 : 0
                y: reveal.sideBySide ? 0 : answerArea.height + 18
                width: reveal.width - x
                spacing: 8
                Rectangle {
                    visible: !reveal.sideBySide
                    Layout.fillWidth: true
                    Layout.bottomMargin: 10
                    height: 1
                    color: "white"
                }
                Repeater {
                    model: view.host.topFive
                    delegate: leaderboardRow
                }
            }
        }

        // Finished: the top ten.
        Flickable {
            anchors.fill: parent
            visible: view.host.phase === ClassroomHost.Phase.Finished
            contentHeight: finishedColumn.implicitHeight
            clip: true
            ColumnLayout {
                id: finishedColumn
                width: parent.width
                spacing: 20
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Final results 🏆")
                    color: "white"
                    font.pixelSize: 48
                    font.bold: true
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    Repeater {
                        model: view.host.topTen
                        delegate: leaderboardRow
                    }
                }
            }
        }
    }

    // Above the content, so a tap anywhere counts while drags still scroll the lists below.
    Item {
        anchors.fill: parent
        TapHandler { onTapped: view.tapped() }
    }

    Component {
        id: leaderboardRow
        Rectangle {
            id: leaderRow
            objectName: "leaderboardRow"
            required property int rank
            required property string name
            required property var score
            Layout.fillWidth: true
            implicitHeight: row.implicitHeight + 16
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.12)
            RowLayout {
                id: row
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                Label {
                    Layout.preferredWidth: 40
                    horizontalAlignment: Text.AlignHCenter
                    text: leaderRow.rank
                    color: "white"
                    font.pixelSize: 22
                }
                Label {
                    Layout.fillWidth: true
                    elide: Text.ElideRight
                    text: leaderRow.name
                    textFormat: Text.PlainText
                    color: "white"
                    font.pixelSize: 22
                }
                Label {
                    text: leaderRow.score
                    color: "white"
                    font.pixelSize: 22
                    font.bold: true
                }
            }
        }
    }
}
