pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Voice

// The voice quiz's question: read aloud, answered by typing or speaking, made by VoiceQuizView.
// Scrolls only when the window is too short for the whole question view.
Flickable {
    id: view
    required property VoiceQuizView screen
    required property VoiceQuiz quiz

    objectName: "voiceQuestion"
    contentWidth: width
    contentHeight: questionColumn.height
    boundsBehavior: Flickable.StopAtBounds
    clip: true
    ScrollBar.vertical: ScrollBar {}
    ColumnLayout {
        id: questionColumn
        width: view.width
        height: Math.max(view.height, implicitHeight)
        spacing: 18

        ColumnLayout {
            id: progressHeader
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 16
            spacing: 8
            Label {
                objectName: "voiceProgress"
                text: view.quiz.progressText
                font.pixelSize: 15
                font.weight: Font.DemiBold
                opacity: 0.7
            }
            Rectangle {
                id: track
                Layout.fillWidth: true
                implicitHeight: 8
                radius: 4
                color: Qt.alpha(Material.foreground, 0.15)
                Rectangle {
                    objectName: "voiceProgressFill"
                    height: parent.height
                    radius: 4
                    width: track.width * view.quiz.progressFraction
                    color: Material.accent
                    Behavior on width { SpringAnimation { spring: 4; damping: 0.4 } }
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

        // The card: speaking indicator, question, read-again button.
        Pane {
            visible: view.quiz.hasCurrentQuestion
            Layout.fillWidth: true
            Layout.maximumWidth: 760
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            topPadding: 20
            bottomPadding: 20
            leftPadding: 16
            rightPadding: 16
            background: Rectangle { radius: 24; color: Qt.alpha(Material.dialogColor, 0.85) }
            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 20
                VoiceBadge {
                    objectName: "voiceSpeakingIndicator"
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 64
                    implicitHeight: 64
                    color: Qt.alpha(Material.accent, view.quiz.speaker.speaking ? 0.18 : 0.10)
                    Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    symbol: view.quiz.speaker.speaking ? "speaker.wave.3.fill" : "speaker.wave.2.fill"
                    symbolSize: 26
                    symbolColor: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                    SequentialAnimation on scale {
                        running: view.quiz.speaker.speaking
                        loops: Animation.Infinite
                        alwaysRunToEnd: true
                        NumberAnimation { to: 1.08; duration: 500; easing.type: Easing.InOutQuad }
                        NumberAnimation { to: 1.0; duration: 500; easing.type: Easing.InOutQuad }
                    }
                }
                Label {
                    objectName: "voiceQuestionText"
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    text: view.quiz.currentQuestionText
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 22
                    font.bold: true
                }
                Button {
                    objectName: "voiceReadAgain"
                    FocusMark { outset: -2 }
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    enabled: !view.quiz.speaker.speaking
                    contentItem: RowLayout {
                        spacing: 6
                        SymbolIcon {
                            symbol: view.quiz.speaker.speaking ? "speaker.wave.3.fill" : "speaker.wave.2.fill"
                            size: 16
                            opacity: 0.8
                        }
                        Label {
                            text: view.quiz.speaker.speaking ? qsTr("Speaking...") : qsTr("Read Question Again")
                            font.pixelSize: 15
                            font.weight: Font.Medium
                            opacity: 0.8
                        }
                    }
                    onClicked: view.quiz.speakCurrentQuestion()
                }
            }
        }

        Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

        // Typed or spoken answer, the microphone, what was heard.
        ColumnLayout {
            visible: view.quiz.hasCurrentQuestion
            Layout.fillWidth: true
            Layout.maximumWidth: 760
            Layout.alignment: Qt.AlignHCenter
            spacing: 14
            Pane {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                padding: 12
                background: Rectangle {
                    radius: 14
                    color: Qt.alpha(Material.dialogColor, 0.85)
                    border.width: answerField.activeFocus ? 2 : 0
                    border.color: Material.accent
                }
                ScrollView {
                    anchors.fill: parent
                    implicitHeight: Math.min(Math.max(answerField.implicitHeight, answerField.font.pixelSize * 3 * 1.4),
                                             answerField.font.pixelSize * 6 * 1.4)
                    TextArea {
                        id: answerField
                        objectName: "voiceAnswerField"
                        placeholderText: qsTr("Type your answer...")
                        placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                        text: view.quiz.answerText
                        textFormat: TextEdit.PlainText
                        wrapMode: TextEdit.Wrap
                        background: null
                        onTextChanged: if (text !== view.quiz.answerText) view.quiz.answerText = text
                        // Each question that shows is answered here at once, with no click first.
                        readonly property string shownQuestion: view.quiz.hasCurrentQuestion
                                                                ? view.quiz.progressText + "\n" + view.quiz.currentQuestionText : ""
                        onShownQuestionChanged: if (shownQuestion !== "") forceActiveFocus()
                        Component.onCompleted: if (shownQuestion !== "") forceActiveFocus()
                        // Return submits and Shift+Return starts a new line; Tab moves on to the
                        // microphone and Submit rather than typing a tab.
                        Keys.onReturnPressed: event => answerField.returnPressed(event)
                        Keys.onEnterPressed: event => answerField.returnPressed(event)
                        function returnPressed(event) {
                            if (event.modifiers & Qt.ShiftModifier) {
                                event.accepted = false
                                return
                            }
                            if (view.quiz.canSubmit)
                                view.quiz.submitAnswer()
                        }
                        Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                        Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                        Connections {
                            target: view.quiz
                            function onAnswerFocusReleased() { answerField.focus = false }
                        }
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 16
                AbstractButton {
                    id: micButton
                    objectName: "voiceMicrophone"
                    readonly property bool listening: view.quiz.speech.isListening
                    implicitWidth: 60
                    implicitHeight: 60
                    // A slow pulse while listening.
                    SequentialAnimation on scale {
                        running: micButton.listening
                        loops: Animation.Infinite
                        alwaysRunToEnd: true
                        NumberAnimation { to: 1.05; duration: 600; easing.type: Easing.InOutQuad }
                        NumberAnimation { to: 1.0; duration: 600; easing.type: Easing.InOutQuad }
                    }
                    contentItem: Item {}
                    background: VoiceBadge {
                        color: micButton.listening ? Qt.alpha("red", 0.15) : Qt.alpha(Material.accent, 0.12)
                        symbol: micButton.listening ? "stop.fill" : "mic.fill"
                        symbolSize: 22
                        symbolColor: micButton.listening ? "red" : AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                    }
                    FocusMark { controlRadius: parent.width / 2 }
                    onClicked: view.quiz.toggleListening()
                }
                ColumnLayout {
                    spacing: 3
                    Layout.fillWidth: true
                    Label {
                        objectName: "voiceListeningTitle"
                        text: micButton.listening ? qsTr("Listening...") : qsTr("Speak your answer")
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                    Label {
                        Layout.fillWidth: true
                        text: micButton.listening ? qsTr("Click the microphone when you're finished.")
                                                  : qsTr("Or type your answer above.")
                        wrapMode: Text.WordWrap
                        font.pixelSize: 12
                        opacity: 0.7
                    }
                }
            }
            Pane {
                objectName: "voiceHeardBox"
                visible: view.quiz.speech.transcript.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                background: Rectangle { radius: 16; color: Qt.alpha(Material.dialogColor, 0.85) }
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 6
                    RowLayout {
                        spacing: 4
                        SymbolIcon { symbol: "waveform"; size: 13; opacity: 0.7 }
                        Label { text: qsTr("Heard"); font.pixelSize: 12; font.bold: true; opacity: 0.7 }
                    }
                    Label {
                        objectName: "voiceHeardText"
                        Layout.fillWidth: true
                        text: view.quiz.speech.transcript
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                    }
                }
            }
        }

        // Questions can't be read aloud: said once, and the question stays on screen to be read.
        RowLayout {
            visible: view.quiz.hasCurrentQuestion && view.quiz.speaker.failure.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            SymbolIcon { symbol: "exclamationmark.circle"; size: 13; opacity: 0.7 }
            Label {
                objectName: "voiceSpeakerFailure"
                Layout.maximumWidth: view.screen.width - 64
                text: view.quiz.speaker.failure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                opacity: 0.7
            }
        }

        RowLayout {
            objectName: "voiceErrorLabel"
            visible: view.quiz.speech.errorMessage.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            SymbolIcon { symbol: "exclamationmark.circle"; size: 13; opacity: 0.7 }
            Label {
                Layout.maximumWidth: view.screen.width - 64
                text: view.quiz.speech.errorMessage
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                opacity: 0.7
            }
        }

        // An answer that got no grade stays, with the reason; it can be graded again or passed over.
        RowLayout {
            objectName: "voiceGradingError"
            visible: view.quiz.gradingError.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            spacing: 8
            SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 14; color: "red" }
            Label {
                objectName: "voiceGradingErrorText"
                Layout.maximumWidth: view.screen.width - 200
                text: view.quiz.gradingError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: "red"
            }
            Button {
                objectName: "voiceSkip"
                visible: view.quiz.canSkip
                flat: true
                text: qsTr("Skip Question")
                font.capitalization: Font.MixedCase
                onClicked: view.quiz.skipQuestion()
                FocusMark { outset: -2 }
            }
        }

        Button {
            objectName: "voiceSubmit"
            visible: view.quiz.hasCurrentQuestion
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            Layout.bottomMargin: 12
            highlighted: true
            enabled: view.quiz.canSubmit
            topPadding: 16
            bottomPadding: 16
            contentItem: RowLayout {
                spacing: 8
                Item { Layout.fillWidth: true }
                BusyIndicator {
                    visible: view.quiz.isGrading
                    running: view.quiz.isGrading
                    implicitWidth: 22
                    implicitHeight: 22
                    Material.accent: AppTheme.textOn(view.screen.Material.accent)
                }
                Label {
                    text: view.quiz.submitLabel
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    color: enabled ? AppTheme.textOn(view.screen.Material.accent) : Material.hintTextColor
                }
                Item { Layout.fillWidth: true }
            }
            onClicked: view.quiz.submitAnswer()
            FocusMark {}
        }
    }
}
