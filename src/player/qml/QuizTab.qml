pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// The "Quiz" tab of a quiz window: the start card (simple mode) or the setup form before a run, the
// running quiz screen once the view model has started one.
Pane {
    id: root

    required property LumoretViewModel viewModel
    // The file of the backdrop behind a running quiz, drawn while the player says so (the window gives it).
    property url backgroundSource
    // The player's state; lives as long as the tab, so the option order seed stays for the window.
    readonly property QuizPlayer player: quizPlayer
    // The running quiz's own "Done"; a host with a toolbar of its own puts it there instead.
    property bool showsDoneButton: true

    // The run was left (Escape, Done, the host's button); the tab shows the setup again.
    signal quizLeft()

    // Leaves the run, asking first when answers would be lost. A run under Exam Lock stays unless the
    // host overrides the lock (a teacher's Exit).
    function requestLeave(overrideLock) {
        if (!quizPlayer.canLeave && !overrideLock)
            return
        leaveAlert.quitting = false
        leaveAlert.forClose = false
        if (quizPlayer.leaveAsks)
            leaveAlert.open()
        else
            root.leaveNow()
    }
    function leaveNow() {
        if (root.viewModel)
            root.viewModel.run.resetQuiz()
        root.quizLeft()
    }

    padding: 0
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    // On a dark backdrop the running quiz is drawn in the dark theme, so its text stays readable.
    // The backdrop is the settings' view, handed in as its file: the player does not import its type.
    Material.theme: backdrop.item && backdrop.item.wantsLightText ? Material.Dark : undefined // qmllint disable type

    background: Rectangle {
        color: root.Material.backgroundColor
        Loader {
            id: backdrop
            objectName: "quizBackdrop"
            anchors.fill: parent
            active: quizPlayer.looks.showLibraryBackground && root.viewModel && root.viewModel.run.quizStarted
            source: root.backgroundSource
        }
    }

    QuizPlayer {
        id: quizPlayer
        viewModel: root.viewModel
    }

    Loader {
        id: screen
        objectName: "quizTabScreen"
        anchors.fill: parent
        readonly property bool running: root.viewModel !== null && root.viewModel.run.quizStarted
        readonly property string file: running ? "RunningQuizScreen.qml"
                                               : (quizPlayer.looks.simpleMode ? "SimpleStartCard.qml" : "QuizSetupScreen.qml")
        // The file made last: the first change and the completion both ask, and it is made once.
        property string shownFile
        onFileChanged: show()
        Component.onCompleted: show()
        function show() {
            if (shownFile === file)
                return
            shownFile = file
            if (running)
                setSource(Qt.resolvedUrl(file), { player: quizPlayer, viewModel: root.viewModel,
                                                  showsDoneButton: Qt.binding(() => root.showsDoneButton) })
            else
                setSource(Qt.resolvedUrl(file), { player: quizPlayer, viewModel: root.viewModel })
        }
    }
    Connections {
        target: screen.item as RunningQuizScreen
        function onLeaveRequested() { root.requestLeave(false) }
    }

    // Quitting the application would drop the answers too: the same sheet asks, with "Quit".
    QuitGuard {
        id: quitGuard
        holdsWork: quizPlayer.leaveAsks
        window: root.Window.window
        onAskRequested: (quitting) => {
            // Closing this window alone leaves the run; quitting says so.
            leaveAlert.quitting = quitting
            leaveAlert.forClose = true
            leaveAlert.open()
            if (window) {
                window.show()
                window.raise()
                window.requestActivate()
            }
        }
    }

    AlertDialog {
        id: leaveAlert
        objectName: "leaveQuizAlert"
        // Asked for the application's quit rather than for leaving the run.
        property bool quitting: false
        // Asked for closing the window or quitting rather than for leaving by Escape or Done.
        property bool forClose: false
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
            text: leaveAlert.quitting ? qsTr("Quit") : qsTr("Leave")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
        onAccepted: {
            if (forClose)
                quitGuard.agree()
            else
                root.leaveNow()
        }
        // Staying: the keys go back to the run, so Escape asks again.
        onRejected: {
            if (forClose)
                quitGuard.refuse()
            const running = screen.item as RunningQuizScreen
            if (running)
                running.takeKeys()
        }
        // Gone without an answer: the application stays (an answer given already is not changed).
        onClosed: if (forClose) quitGuard.refuse()
    }
}
