pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The running quiz: counter, countdown and progress above the question card and Submit, or the results
// once the run is through. Number keys and Return reach the player while no text input has focus.
FocusScope {
    id: root

    required property QuizPlayer player
    required property LumoretViewModel viewModel

    focus: true
    // The frame's own "Done" (a host with a toolbar shows its own).
    property bool showsDoneButton: true

    // Asks the question card to take the keyboard again (after the group recap).
    signal focusQuestion()
    // Escape or "Done": the tab decides whether and how the run is left.
    signal leaveRequested()

    // The keys back to the screen and its question (after a sheet over it).
    function takeKeys() {
        root.forceActiveFocus()
        root.focusQuestion()
    }

    // The card's horizontal offset of the wrong-answer shake.
    property real wrongShake: 0

    Keys.onPressed: event => {
        if (event.key === Qt.Key_Escape) {
            // Also from an answer field, which has no use for it.
            event.accepted = root.player.canLeave
            if (event.accepted)
                root.leaveRequested()
            return
        }
        const isReturn = event.key === Qt.Key_Return || event.key === Qt.Key_Enter
        event.accepted = root.player.handleQuizKey(isReturn, event.text, event.modifiers)
    }

    Connections {
        target: root.player
        function onWrongAnswerShake() { shake.restart() }
    }
    SequentialAnimation {
        id: shake
        NumberAnimation { target: root; property: "wrongShake"; to: 12; duration: 60 }
        PauseAnimation { duration: 50 }
        SpringAnimation { target: root; property: "wrongShake"; to: 0; spring: 6; damping: 0.15 }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.topMargin: root.showsDoneButton && root.player.canLeave ? 4 : 16
        spacing: 20

        Button {
            objectName: "runningDone"
            visible: root.showsDoneButton && root.player.canLeave
            text: qsTr("Done")
            flat: true
            Layout.alignment: Qt.AlignRight
            Layout.rightMargin: 12
            Layout.bottomMargin: -12
            onClicked: root.leaveRequested()
        }

        // Header
        ColumnLayout {
            objectName: "quizHeader"
            visible: root.player.total > 0
            spacing: 8
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24

            RowLayout {
                Layout.fillWidth: true
                Label {
                    id: counterNumber
                    objectName: "counterNumber"
                    text: root.player.shownNumber
                    font.pixelSize: 17
                    font.bold: true
                    // With the engagement look a new number rises into place, as a counter counting up.
                    transform: Translate { id: counterRise }
                    onTextChanged: if (root.player.looks.engagement) counterIn.restart()
                    ParallelAnimation {
                        id: counterIn
                        objectName: "counterTransition"
                        NumberAnimation { target: counterRise; property: "y"; from: 10; to: 0; duration: 500; easing.type: Easing.OutCubic }
                        NumberAnimation { target: counterNumber; property: "opacity"; from: 0; to: 1; duration: 350 }
                    }
                }
                Item { Layout.fillWidth: true }
                Label {
                    objectName: "counterTotal"
                    text: root.player.total
                    font.pixelSize: 17
                    font.bold: true
                }
            }
            Label {
                id: countdown
                objectName: "countdown"
                visible: root.player.countdown.shown
                text: root.player.countdown.text
                font.pixelSize: 20
                font.bold: true
                font.family: "monospace"
                color: root.player.countdown.warning ? AppTheme.countdownWarning : Material.foreground
                Layout.alignment: Qt.AlignHCenter
                transformOrigin: Item.Center

                SequentialAnimation on scale {
                    running: root.player.countdown.pulsing
                    loops: Animation.Infinite
                    alwaysRunToEnd: true
                    NumberAnimation { from: 1.0; to: 1.1; duration: 500; easing.type: Easing.InOutQuad }
                    NumberAnimation { from: 1.1; to: 1.0; duration: 500; easing.type: Easing.InOutQuad }
                }
            }
            Item {
                id: bar
                objectName: "progressBar"
                implicitHeight: root.player.looks.engagement ? 12 : 10
                Layout.fillWidth: true

                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Material.foreground
                    opacity: 0.12
                }
                // The engagement look's glow: the fill's shape widened in fading steps of the accent.
                Repeater {
                    model: root.player.looks.engagement ? 3 : 0
                    Rectangle {
                        required property int index
                        objectName: "progressGlow"
                        readonly property real spread: 2 * (index + 1)
                        x: fill.x - spread
                        y: -spread
                        width: fill.width > 0 ? fill.width + 2 * spread : 0
                        height: bar.height + 2 * spread
                        radius: height / 2
                        color: Material.accent
                        opacity: 0.5 * [0.45, 0.25, 0.12][index]
                    }
                }
                Rectangle {
                    id: fill
                    objectName: "progressFill"
                    height: parent.height
                    width: root.player.progress * bar.width
                    radius: height / 2
                    color: Material.accent
                    // The engagement look fades the accent out towards the fill's trailing end. A stop is no
                    // item, so its own Material.accent would be the style's default pink, not the window's
                    // accent: the stops take the fill's.
                    gradient: root.player.looks.engagement ? fillGradient : null
                    Gradient {
                        id: fillGradient
                        orientation: Gradient.Horizontal
                        GradientStop { position: 0; color: fill.Material.accent }
                        GradientStop { position: 1; color: Qt.alpha(fill.Material.accent, 0.6) }
                    }
                    Behavior on width { SpringAnimation { spring: 4; damping: 0.35; epsilon: 0.5 } }
                }
            }
        }

        // Question card and Submit, or the results.
        Loader {
            id: body
            objectName: "quizBody"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string file: root.player.showingResults ? "ResultsView.qml" : "QuestionCard.qml"
            // The file made last: the first change and the completion both ask, and it is made once.
            property string shownFile
            onFileChanged: show()
            Component.onCompleted: show()
            function show() {
                if (shownFile === file)
                    return
                shownFile = file
                if (root.player.showingResults)
                    setSource(Qt.resolvedUrl("ResultsView.qml"), { player: root.player, viewModel: root.viewModel })
                else
                    setSource(Qt.resolvedUrl("QuestionCard.qml"), { screen: root })
            }
        }
    }

    GroupRecapSheet {
        objectName: "groupRecapSheet"
        player: root.player
        anchors.centerIn: parent
        // Closing hands the keys back to the question, so no click is needed to go on.
        onClosed: root.focusQuestion()
    }

    CodePreviewSheet {
        id: codePreview
        objectName: "codePreviewSheet"
        viewModel: root.viewModel
        anchors.centerIn: parent
        onClosed: root.takeKeys()
    }

    // The Run button of a code question opens the preview.
    function showCodePreview() { codePreview.open() }
}
