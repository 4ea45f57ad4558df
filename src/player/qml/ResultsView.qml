pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The results of a run: score ring (engagement look), title, "Redo Missed" and one card per answer.
ScrollView {
    id: root

    required property QuizPlayer player
    required property LumoretViewModel viewModel

    clip: true
    contentWidth: availableWidth
    ScrollBar.vertical.policy: ScrollBar.AsNeeded

    property bool appeared: false
    Component.onCompleted: appeared = true

    ColumnLayout {
        width: Math.min(root.availableWidth - 48, 720)
        x: (root.availableWidth - width) / 2
        spacing: 16

        Item {
            id: ring
            objectName: "scoreRing"
            visible: root.player.looks.engagement
            implicitWidth: 140
            implicitHeight: 140
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Score")
            Accessible.description: qsTr("%1 percent").arg(root.player.results.scorePercent)

            property real shown: root.appeared ? root.player.results.scoreFraction : 0
            Behavior on shown { SpringAnimation { spring: 2; damping: 0.5 } }
            // The room inside the stroke, for the label.
            readonly property real innerDiameter: 2 * (63 - 7)

            Shape {
                anchors.fill: parent
                layer.enabled: true
                layer.samples: 4
                // A path is no item: its own Material attachment would not follow the window's colours.
                ShapePath {
                    strokeColor: Qt.alpha(ring.Material.foreground, 0.15)
                    strokeWidth: 14
                    fillColor: "transparent"
                    PathAngleArc { centerX: 70; centerY: 70; radiusX: 63; radiusY: 63; startAngle: 0; sweepAngle: 360 }
                }
                ShapePath {
                    objectName: "scoreArc"
                    strokeColor: ring.Material.accent
                    strokeWidth: 14
                    fillColor: "transparent"
                    capStyle: ShapePath.RoundCap
                    PathAngleArc {
                        centerX: 70; centerY: 70; radiusX: 63; radiusY: 63
                        startAngle: -90
                        sweepAngle: 360 * ring.shown
                    }
                }
            }
            Label {
                objectName: "scorePercentLabel"
                anchors.centerIn: parent
                // Its corners stay inside the stroke, "100%" too: the box's diagonal is the inner diameter.
                width: ring.innerDiameter * 0.88
                height: ring.innerDiameter * 0.47
                text: root.player.results.scorePercent + "%"
                font.pixelSize: 34
                font.bold: true
                fontSizeMode: Text.Fit
                minimumPixelSize: 12
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }

        Label {
            objectName: "resultsTitle"
            text: root.player.results.title
            font.pixelSize: root.player.looks.simpleMode ? 40 : 30
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: root.player.looks.engagement ? 0 : 8
        }

        Label {
            objectName: "timeUpNote"
            visible: text.length > 0
            text: root.player.results.timeUpText
            font.pixelSize: 16
            color: AppTheme.colors(root.Material.theme === Material.Dark).incorrect
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }

        AccentButton {
            objectName: "redoMissedButton"
            visible: root.player.results.missedCount > 0
            text: qsTr("Redo Missed (%1)").arg(root.player.results.missedCount)
            font.bold: true
            leftPadding: 24
            rightPadding: 24
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            onClicked: root.player.results.redoMissed()
        }

        Repeater {
            objectName: "reviewCards"
            model: root.player.results.reviewCards
            delegate: Pane {
                id: reviewCard
                required property int position
                required property string question
                required property string userAnswer
                required property string correctAnswers
                required property bool isCorrect
                required property bool unanswered
                objectName: "reviewCard_" + position
                Material.elevation: 1
                padding: 16
                Layout.fillWidth: true
                Layout.leftMargin: root.player.looks.engagement ? 16 : 0
                Layout.rightMargin: root.player.looks.engagement ? 16 : 0
                opacity: root.player.looks.engagement && !root.appeared ? 0 : 1

                readonly property color verdictColor: reviewCard.isCorrect ? AppTheme.colors(root.Material.theme === Material.Dark).correct : AppTheme.colors(root.Material.theme === Material.Dark).incorrect

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: root.player.looks.simpleMode ? 8 : 4

                    // Simple mode: a star or a retry mark next to the question.
                    RowLayout {
                        visible: root.player.looks.simpleMode
                        spacing: 8
                        Layout.fillWidth: true
                        SymbolIcon {
                            symbol: reviewCard.isCorrect ? "star.fill" : "arrow.counterclockwise.circle.fill"
                            color: reviewCard.isCorrect ? AppTheme.starred : AppTheme.retry
                            size: 24
                        }
                        Label {
                            text: reviewCard.question
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            font.weight: Font.DemiBold
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        visible: root.player.looks.simpleMode && !reviewCard.isCorrect
                        text: qsTr("Answer: %1").arg(reviewCard.correctAnswers)
                        textFormat: Text.PlainText
                        font.pixelSize: 18
                        opacity: 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }

                    Label {
                        objectName: "reviewQuestion"
                        visible: !root.player.looks.simpleMode
                        text: reviewCard.question
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        font.bold: true
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                    RowLayout {
                        visible: !root.player.looks.simpleMode
                        spacing: 6
                        Layout.fillWidth: true
                        Accessible.name: reviewCard.unanswered
                                         ? qsTr("Not answered")
                                         : qsTr("Your answer: %1, %2").arg(reviewCard.userAnswer)
                                           .arg(reviewCard.isCorrect ? qsTr("correct") : qsTr("incorrect"))
                        SymbolIcon {
                            symbol: reviewCard.isCorrect ? "checkmark.circle.fill" : "xmark.circle.fill"
                            color: reviewCard.verdictColor
                            size: 18
                        }
                        Label {
                            objectName: "reviewAnswer"
                            text: reviewCard.unanswered ? qsTr("Not answered")
                                                                  : qsTr("You: %1").arg(reviewCard.userAnswer)
                            textFormat: Text.PlainText
                            color: reviewCard.verdictColor
                            font.pixelSize: 15
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                    Label {
                        visible: !root.player.looks.simpleMode
                        text: qsTr("Correct: %1").arg(reviewCard.correctAnswers)
                        textFormat: Text.PlainText
                        font.pixelSize: 15
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }

        Item { Layout.preferredHeight: 24 }
    }
}
