pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The running quiz's question card and Submit, made by RunningQuizScreen while it shows no results.
ScrollView {
    id: cardScroll
    required property RunningQuizScreen screen

    clip: true
    contentWidth: availableWidth

    ColumnLayout {
        width: cardScroll.availableWidth
        spacing: 20

        QuestionBody {
            id: questionBody
            objectName: "questionBody"
            player: cardScroll.screen.player
            viewModel: cardScroll.screen.viewModel
            // A key-handling screen takes focus back whenever the question needs no typing.
            onWantsQuizFocus: cardScroll.screen.forceActiveFocus()
            onRunCode: cardScroll.screen.showCodePreview()
            Connections {
                target: cardScroll.screen
                function onFocusQuestion() { questionBody.takeFocus() }
            }
            Layout.fillWidth: true
            Layout.maximumWidth: 720
            Layout.alignment: Qt.AlignHCenter
            transform: [Translate { x: cardScroll.screen.wrongShake }, Translate { id: cardSlide }]

            // With the engagement look each new question moves in from the trailing edge, fading in,
            // while a picture of the one before moves out towards the leading edge, fading out.
            Connections {
                target: cardScroll.screen.viewModel.run
                enabled: cardScroll.screen.player.looks.engagement
                function onCurrentIndexChanged() {
                    cardOut.complete()
                    // Frozen before the next frame draws the new question.
                    cardGhost.live = false
                    const at = questionBody.mapToItem(cardScroll.screen, 0, 0)
                    cardGhost.x = at.x
                    cardGhost.y = at.y
                    cardOut.restart()
                    cardIn.restart()
                }
            }
            // The last drawn card, kept out of sight until it leaves.
            ShaderEffectSource {
                id: cardGhost
                objectName: "cardGhost"
                parent: cardScroll.screen
                z: 1
                x: -100000
                width: questionBody.width
                height: questionBody.height
                sourceItem: cardScroll.screen.player.looks.engagement ? questionBody : null
                live: true
            }
            SequentialAnimation {
                id: cardOut
                ParallelAnimation {
                    NumberAnimation {
                        target: cardGhost; property: "x"
                        to: cardGhost.x - questionBody.width * (questionBody.LayoutMirroring.enabled ? -1 : 1) / 3
                        duration: 350; easing.type: Easing.InCubic
                    }
                    NumberAnimation { target: cardGhost; property: "opacity"; from: 1; to: 0; duration: 350 }
                }
                ScriptAction {
                    // qmllint disable type
                    // Qt 6.4's qmllint takes a script block for a bool binding.
                    script: {
                        cardGhost.x = -100000
                        cardGhost.opacity = 1
                        cardGhost.live = true
                    }
                    // qmllint enable type
                }
            }
            ParallelAnimation {
                id: cardIn
                objectName: "cardTransition"
                NumberAnimation {
                    target: cardSlide; property: "x"
                    from: questionBody.width * (questionBody.LayoutMirroring.enabled ? -1 : 1) / 3; to: 0
                    duration: 350; easing.type: Easing.OutCubic
                }
                NumberAnimation { target: questionBody; property: "opacity"; from: 0; to: 1; duration: 350 }
            }
        }

        // An answer that got no grade stays, with the model's reason; it can be graded again or passed over.
        RowLayout {
            objectName: "gradingError"
            visible: cardScroll.screen.player.gradingError.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 720
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8
            SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 14; color: "red" }
            Label {
                objectName: "gradingErrorText"
                Layout.fillWidth: true
                text: cardScroll.screen.player.gradingError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "red"
            }
            Button {
                objectName: "skipQuestion"
                visible: !cardScroll.screen.viewModel.run.gradingPending
                flat: true
                text: qsTr("Skip Question")
                font.capitalization: Font.MixedCase
                onClicked: cardScroll.screen.player.skipQuestion()
            }
        }

        Item {
            implicitHeight: submit.implicitHeight
            implicitWidth: submit.implicitWidth
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 24

            AccentButton {
                id: submit
                objectName: "submitButton"
                text: cardScroll.screen.player.submitTitle
                font.pixelSize: cardScroll.screen.player.looks.simpleMode ? 20 : 15
                font.bold: true
                leftPadding: 28
                rightPadding: 28
                topPadding: cardScroll.screen.player.looks.simpleMode ? 16 : 12
                bottomPadding: cardScroll.screen.player.looks.simpleMode ? 16 : 12
                enabled: cardScroll.screen.player.canSubmit
                onClicked: cardScroll.screen.player.answerFeedback()
            }
            BusyIndicator {
                objectName: "gradingIndicator"
                running: cardScroll.screen.viewModel.run.gradingPending
                visible: running
                implicitWidth: 32
                implicitHeight: 32
                anchors.left: submit.right
                anchors.leftMargin: 8
                anchors.verticalCenter: submit.verticalCenter
            }
            CorrectBurst {
                anchors.centerIn: submit
                active: cardScroll.screen.player.looks.engagement && cardScroll.screen.player.showCorrectBurst
            }
        }
    }
}
