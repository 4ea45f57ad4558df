pragma ComponentBehavior: Bound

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
        readonly property string file: {
            switch (voice.view) {
            case VoiceQuiz.Unavailable: return "VoiceUnavailableView.qml"
            case VoiceQuiz.Completion: return "VoiceCompletionView.qml"
            case VoiceQuiz.Intro: return "VoiceIntroView.qml"
            default: return "VoiceQuestionView.qml"
            }
        }
        // The file made last: the first change and the completion both ask, and it is made once.
        property string shownFile
        onFileChanged: show()
        Component.onCompleted: show()
        function show() {
            if (shownFile === file)
                return
            shownFile = file
            setSource(Qt.resolvedUrl(file), { screen: root, quiz: voice })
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
