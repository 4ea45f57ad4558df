pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Voice

// The voice quiz's score and review, made by VoiceQuizView.
ColumnLayout {
    id: view
    required property VoiceQuizView screen
    required property VoiceQuiz quiz

    objectName: "voiceCompletion"
    spacing: 0
    ScrollView {
        id: scroller
        Layout.fillWidth: true
        Layout.fillHeight: true
        contentWidth: availableWidth
                        ColumnLayout {
            width: scroller.availableWidth
            spacing: 18
            Item { implicitHeight: 12 }
            VoiceBadge {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 110
                implicitHeight: 110
                color: view.quiz.completion.highScore ? Qt.alpha("green", 0.15) : Qt.alpha(Material.accent, 0.12)
                symbol: view.quiz.completion.highScore ? "checkmark.circle.fill" : "chart.bar.fill"
                symbolSize: 54
                symbolColor: view.quiz.completion.highScore ? "green" : AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Voice Quiz Complete")
                font.pixelSize: 34
                font.bold: true
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 2
                Label {
                    objectName: "voicePercentage"
                    Layout.alignment: Qt.AlignHCenter
                    text: view.quiz.completion.percentage + "%"
                    font.pixelSize: 52
                    font.bold: true
                }
                Label {
                    objectName: "voiceCorrectLine"
                    Layout.alignment: Qt.AlignHCenter
                    text: view.quiz.completion.correctLine
                    font.pixelSize: 20
                    opacity: 0.7
                }
            }
            Repeater {
                model: view.quiz.completion.results
                delegate: Pane {
                    id: row
                    required property string question
                    required property string userAnswer
                    required property string correctAnswers
                    required property bool isCorrect
                    Layout.fillWidth: true
                    Layout.maximumWidth: 760
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    background: Rectangle {
                        radius: 18
                        color: Qt.alpha(row.Material.dialogColor, 0.85)
                        border.width: 1
                        border.color: Qt.alpha(row.isCorrect ? "green" : "red", 0.25)
                    }
                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            SymbolIcon {
                                Layout.alignment: Qt.AlignTop
                                symbol: row.isCorrect ? "checkmark.circle.fill" : "xmark.circle.fill"
                                color: row.isCorrect ? "green" : "red"
                            }
                            Label {
                                Layout.fillWidth: true
                                text: row.question
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 17
                                font.weight: Font.DemiBold
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Your answer: ") + row.userAnswer
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 15
                        }
                        Label {
                            Layout.fillWidth: true
                            visible: !row.isCorrect
                            text: qsTr("Correct: ") + row.correctAnswers
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            font.pixelSize: 15
                            opacity: 0.7
                        }
                    }
                }
            }
            Item { implicitHeight: 12 }
        }
    }
    AccentButton {
        objectName: "voiceLeave"
        Layout.fillWidth: true
        Layout.maximumWidth: 560
        Layout.alignment: Qt.AlignHCenter
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.bottomMargin: 20
        topPadding: 16
        bottomPadding: 16
        text: qsTr("Leave")
        font.pixelSize: 17
        font.capitalization: Font.MixedCase
        onClicked: view.screen.leave()
    }
}
