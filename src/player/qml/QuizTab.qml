import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import Lumoret.Player

// The "Quiz" tab of a quiz window: the start card (simple mode) or the setup form before a run, the
// running quiz screen once the view model has started one.
Pane {
    id: root

    required property var viewModel
    // The backdrop behind a running quiz, drawn while the player says so (the window gives it).
    property Component backgroundComponent: null
    // The player's state; lives as long as the tab, so the option order seed stays for the window.
    readonly property QuizPlayer player: quizPlayer

    padding: 0
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    // On a dark backdrop the running quiz is drawn in the dark theme, so its text stays readable.
    Material.theme: backdrop.item && backdrop.item.wantsLightText ? Material.Dark : undefined

    background: Rectangle {
        color: root.Material.backgroundColor
        Loader {
            id: backdrop
            objectName: "quizBackdrop"
            anchors.fill: parent
            active: quizPlayer.showLibraryBackground && root.viewModel && root.viewModel.quizStarted
            sourceComponent: root.backgroundComponent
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
        sourceComponent: root.viewModel && root.viewModel.quizStarted
                         ? running
                         : (quizPlayer.simpleMode ? startCard : setup)
    }

    Component {
        id: startCard
        SimpleStartCard { player: quizPlayer; viewModel: root.viewModel }
    }
    Component {
        id: setup
        QuizSetupScreen { player: quizPlayer; viewModel: root.viewModel }
    }
    Component {
        id: running
        RunningQuizScreen { player: quizPlayer; viewModel: root.viewModel }
    }
}
