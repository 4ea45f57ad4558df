// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Voice

// The voice quiz: an intro, then each question read aloud and answered by typing or speaking, graded by
// the on-device model, and a completion view with the score and a review. Shows the quiz loaded in the
// window's view model; leave() asks the presenter to close it (and reset the run).
Item {
    id: root
    objectName: "voiceQuizView"

    required property LumoretViewModel viewModel
    readonly property VoiceQuiz quiz: voice
    signal leave()

    VoiceQuiz {
        id: voice
        viewModel: root.viewModel
    }

    Component.onCompleted: voice.prepareOnAppear()
    Component.onDestruction: voice.stopOnDisappear()

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.alpha(root.Material.accent, 0.16) }
            GradientStop { position: 1; color: root.Material.backgroundColor }
        }
    }

    Loader {
        id: body
        objectName: "voiceQuizBody"
        anchors.fill: parent
        sourceComponent: {
            switch (voice.view) {
            case VoiceQuiz.Unavailable: return unavailableView
            case VoiceQuiz.Completion: return completionView
            case VoiceQuiz.Intro: return introView
            default: return questionView
            }
        }
    }

    // A circle with a symbol in its middle.
    component Badge: Rectangle {
        property alias symbol: icon.symbol
        property alias symbolSize: icon.size
        property alias symbolColor: icon.color
        radius: width / 2
        SymbolIcon { id: icon; anchors.centerIn: parent }
    }

    Component {
        id: introView
        ColumnLayout {
            objectName: "voiceIntro"
            spacing: 24
            Item { Layout.fillHeight: true }
            Badge {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 140
                implicitHeight: 140
                color: Qt.alpha(Material.accent, 0.15)
                symbol: "waveform.circle.fill"
                symbolSize: 84
                symbolColor: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
            }
            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Voice Quiz")
                    font.pixelSize: 34
                    font.bold: true
                }
                Label {
                    objectName: "voiceQuestionCount"
                    Layout.alignment: Qt.AlignHCenter
                    text: voice.intro.questionCountText
                    font.pixelSize: 20
                    opacity: 0.7
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 36
                Layout.rightMargin: 36
                text: qsTr("I'll read each question aloud. Type your answer or click the microphone and speak.")
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                opacity: 0.7
            }
            RowLayout {
                objectName: "voicePermissionLabel"
                visible: voice.intro.permissionText.length > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 14; color: "red" }
                Label {
                    text: voice.intro.permissionText
                    textFormat: Text.PlainText
                    wrapMode: Text.WordWrap
                    font.pixelSize: 13
                    color: "red"
                }
            }
            Item { Layout.fillHeight: true }
            RowLayout {
                objectName: "voiceCheckingModel"
                visible: voice.intro.checkingModel
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                BusyIndicator { running: parent.visible; implicitWidth: 22; implicitHeight: 22 }
                Label { text: qsTr("Checking the on-device AI…"); font.pixelSize: 13; opacity: 0.7 }
            }
            Button {
                objectName: "voiceStart"
                Layout.fillWidth: true
                Layout.maximumWidth: 560
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.bottomMargin: 24
                highlighted: true
                enabled: voice.intro.canStart
                topPadding: 16
                bottomPadding: 16
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    SymbolIcon { symbol: "play.fill"; size: 20; color: enabled ? AppTheme.textOn(root.Material.accent) : Material.hintTextColor }
                    Label {
                        text: qsTr("Start Voice Quiz")
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                        color: enabled ? AppTheme.textOn(root.Material.accent) : Material.hintTextColor
                    }
                    Item { Layout.fillWidth: true }
                }
                onClicked: voice.startVoiceQuiz()
                FocusMark {}
            }
        }
    }

    Component {
        id: questionView
        // Scrolls only when the window is too short for the whole question view.
        Flickable {
            id: questionScroll
            objectName: "voiceQuestion"
            contentWidth: width
            contentHeight: questionColumn.height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}
            ColumnLayout {
                id: questionColumn
                width: questionScroll.width
                height: Math.max(questionScroll.height, implicitHeight)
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
                        text: voice.progressText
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
                            width: track.width * voice.progressFraction
                            color: Material.accent
                            Behavior on width { SpringAnimation { spring: 4; damping: 0.4 } }
                        }
                    }
                }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

                // The card: speaking indicator, question, read-again button.
                Pane {
                    visible: voice.hasCurrentQuestion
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
                        Badge {
                            objectName: "voiceSpeakingIndicator"
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: 64
                            implicitHeight: 64
                            color: Qt.alpha(Material.accent, voice.speaker.speaking ? 0.18 : 0.10)
                            Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                            symbol: voice.speaker.speaking ? "speaker.wave.3.fill" : "speaker.wave.2.fill"
                            symbolSize: 26
                            symbolColor: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                            SequentialAnimation on scale {
                                running: voice.speaker.speaking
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
                            text: voice.currentQuestionText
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
                            enabled: !voice.speaker.speaking
                            contentItem: RowLayout {
                                spacing: 6
                                SymbolIcon {
                                    symbol: voice.speaker.speaking ? "speaker.wave.3.fill" : "speaker.wave.2.fill"
                                    size: 16
                                    opacity: 0.8
                                }
                                Label {
                                    text: voice.speaker.speaking ? qsTr("Speaking...") : qsTr("Read Question Again")
                                    font.pixelSize: 15
                                    font.weight: Font.Medium
                                    opacity: 0.8
                                }
                            }
                            onClicked: voice.speakCurrentQuestion()
                        }
                    }
                }

                Item { Layout.fillHeight: true; Layout.minimumHeight: 8 }

                // Typed or spoken answer, the microphone, what was heard.
                ColumnLayout {
                    visible: voice.hasCurrentQuestion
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
                                text: voice.answerText
                                textFormat: TextEdit.PlainText
                                wrapMode: TextEdit.Wrap
                                background: null
                                onTextChanged: if (text !== voice.answerText) voice.answerText = text
                                // Each question that shows is answered here at once, with no click first.
                                readonly property string shownQuestion: voice.hasCurrentQuestion
                                                                        ? voice.progressText + "\n" + voice.currentQuestionText : ""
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
                                    if (voice.canSubmit)
                                        voice.submitAnswer()
                                }
                                Keys.onTabPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
                                Keys.onBacktabPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
                                Connections {
                                    target: voice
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
                            readonly property bool listening: voice.speech.isListening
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
                            background: Badge {
                                color: micButton.listening ? Qt.alpha("red", 0.15) : Qt.alpha(Material.accent, 0.12)
                                symbol: micButton.listening ? "stop.fill" : "mic.fill"
                                symbolSize: 22
                                symbolColor: micButton.listening ? "red" : AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                            }
                            FocusMark { controlRadius: parent.width / 2 }
                            onClicked: voice.toggleListening()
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
                        visible: voice.speech.transcript.length > 0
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
                                text: voice.speech.transcript
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                // Questions can't be read aloud: said once, and the question stays on screen to be read.
                RowLayout {
                    visible: voice.hasCurrentQuestion && voice.speaker.failure.length > 0
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    SymbolIcon { symbol: "exclamationmark.circle"; size: 13; opacity: 0.7 }
                    Label {
                        objectName: "voiceSpeakerFailure"
                        Layout.maximumWidth: root.width - 64
                        text: voice.speaker.failure
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        opacity: 0.7
                    }
                }

                RowLayout {
                    objectName: "voiceErrorLabel"
                    visible: voice.speech.errorMessage.length > 0
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    SymbolIcon { symbol: "exclamationmark.circle"; size: 13; opacity: 0.7 }
                    Label {
                        Layout.maximumWidth: root.width - 64
                        text: voice.speech.errorMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 12
                        opacity: 0.7
                    }
                }

                // An answer that got no grade stays, with the reason; it can be graded again or passed over.
                RowLayout {
                    objectName: "voiceGradingError"
                    visible: voice.gradingError.length > 0
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 8
                    SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 14; color: "red" }
                    Label {
                        objectName: "voiceGradingErrorText"
                        Layout.maximumWidth: root.width - 200
                        text: voice.gradingError
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: "red"
                    }
                    Button {
                        objectName: "voiceSkip"
                        visible: voice.canSkip
                        flat: true
                        text: qsTr("Skip Question")
                        font.capitalization: Font.MixedCase
                        onClicked: voice.skipQuestion()
                        FocusMark { outset: -2 }
                    }
                }

                Button {
                    objectName: "voiceSubmit"
                    visible: voice.hasCurrentQuestion
                    Layout.fillWidth: true
                    Layout.maximumWidth: 560
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 32
                    Layout.rightMargin: 32
                    Layout.bottomMargin: 12
                    highlighted: true
                    enabled: voice.canSubmit
                    topPadding: 16
                    bottomPadding: 16
                    contentItem: RowLayout {
                        spacing: 8
                        Item { Layout.fillWidth: true }
                        BusyIndicator {
                            visible: voice.isGrading
                            running: voice.isGrading
                            implicitWidth: 22
                            implicitHeight: 22
                            Material.accent: AppTheme.textOn(root.Material.accent)
                        }
                        Label {
                            text: voice.submitLabel
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            color: enabled ? AppTheme.textOn(root.Material.accent) : Material.hintTextColor
                        }
                        Item { Layout.fillWidth: true }
                    }
                    onClicked: voice.submitAnswer()
                    FocusMark {}
                }
            }
        }
    }

    Component {
        id: completionView
        ColumnLayout {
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
                    Badge {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 110
                        implicitHeight: 110
                        color: voice.completion.highScore ? Qt.alpha("green", 0.15) : Qt.alpha(Material.accent, 0.12)
                        symbol: voice.completion.highScore ? "checkmark.circle.fill" : "chart.bar.fill"
                        symbolSize: 54
                        symbolColor: voice.completion.highScore ? "green" : AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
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
                            text: voice.completion.percentage + "%"
                            font.pixelSize: 52
                            font.bold: true
                        }
                        Label {
                            objectName: "voiceCorrectLine"
                            Layout.alignment: Qt.AlignHCenter
                            text: voice.completion.correctLine
                            font.pixelSize: 20
                            opacity: 0.7
                        }
                    }
                    Repeater {
                        model: voice.completion.results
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
                onClicked: root.leave()
            }
        }
    }

    Component {
        id: unavailableView
        ColumnLayout {
            objectName: "voiceUnavailable"
            spacing: 18
            Item { Layout.fillHeight: true }
            Badge {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 120
                implicitHeight: 120
                color: Qt.alpha(Material.foreground, 0.1)
                symbol: "apple.intelligence.badge.xmark"
                symbolSize: 54
                symbolColor: Qt.alpha(Material.foreground, 0.6)
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: qsTr("Voice Quiz Unavailable")
                font.pixelSize: 28
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: 30
                Layout.rightMargin: 30
                text: qsTr("Voice Quiz requires on-device AI (a local language model server) to be set up.")
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                opacity: 0.7
            }
            Label {
                objectName: "voiceUnavailableReason"
                Layout.fillWidth: true
                Layout.leftMargin: 30
                Layout.rightMargin: 30
                visible: text.length > 0
                text: voice.unavailableReason
                textFormat: Text.PlainText
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignHCenter
                opacity: 0.7
            }
            Item { Layout.fillHeight: true }
            AccentButton {
                objectName: "voiceLeave"
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 24
                text: qsTr("Leave")
                font.capitalization: Font.MixedCase
                onClicked: root.leave()
            }
        }
    }

    // Quitting the application, or closing this window, would drop the answers given: asked as a quiz asks.
    QuitGuard {
        id: quitGuard
        holdsWork: voice.losesAnswers
        window: root.Window.window
        onAskRequested: (quitting) => {
            quitAlert.quitting = quitting
            quitAlert.open()
            if (window) {
                window.show()
                window.raise()
                window.requestActivate()
            }
        }
    }

    AlertDialog {
        id: quitAlert
        objectName: "voiceQuitAlert"
        property bool quitting: false
        title: quitting ? qsTr("Quit Lumoret?") : qsTr("Leave This Quiz?")
        message: qsTr("The answers you have given in this run will be lost.")
        Button {
            objectName: "keepPlayingButton"
            text: qsTr("Keep Playing")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            objectName: "leaveQuizButton"
            text: quitAlert.quitting ? qsTr("Quit") : qsTr("Leave")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
        onAccepted: quitGuard.agree()
        onRejected: quitGuard.refuse()
        // Gone without an answer: the application stays (an answer given already is not changed).
        onClosed: quitGuard.refuse()
    }
}
