import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Content

// The full-window cover of the library's open modes: the quiz, the study cards, the voice quiz or the
// teacher's answer key of the file. Another mode or file replaces the screen; closing clears the mode.
Popup {
    id: cover
    objectName: "openModeCover"

    required property ContentViewState state

    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    padding: 0
    closePolicy: Popup.CloseOnEscape
    visible: state.activeModeId.length > 0
    onClosed: state.closeActiveMode()
    font.capitalization: Font.MixedCase

    readonly property string title: cover.state.activeModeFile === "/wlp-mode"
                                    ? qsTr("Whole Library") : cover.state.library.displayName(cover.state.activeModeFile)

    background: Rectangle { color: cover.Material.backgroundColor }

    contentItem: Loader {
        id: screen
        objectName: "openModeScreen"
        property string shownId: ""
        function refresh() {
            // A new identity builds a fresh screen; the same one keeps it.
            if (shownId === cover.state.activeModeId)
                return
            shownId = cover.state.activeModeId
            sourceComponent = undefined
            switch (cover.state.activeModeKind) {
            case "quiz": sourceComponent = quizScreen; break
            case "study": sourceComponent = studyScreen; break
            case "voice": sourceComponent = voiceScreen; break
            case "answerKey": sourceComponent = answerKeyScreen; break
            }
        }
        Component.onCompleted: refresh()
        Connections {
            target: cover.state
            function onActiveModeChanged() { screen.refresh() }
        }
    }

    component CoverBar: ToolBar {
        id: bar
        property string title
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            Label {
                text: bar.title
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Button {
                objectName: "coverDone"
                text: qsTr("Done")
                flat: true
                font.capitalization: Font.MixedCase
                onClicked: cover.close()
            }
        }
    }

    Component {
        id: quizScreen
        Page {
            header: CoverBar { title: cover.title }
            QuizTab { anchors.fill: parent; viewModel: cover.state.vm }
        }
    }
    Component {
        id: studyScreen
        Page {
            header: CoverBar { title: cover.title }
            StudyBody { anchors.fill: parent; viewModel: cover.state.vm }
        }
    }
    Component {
        id: voiceScreen
        Page {
            header: CoverBar { title: cover.title }
            SectionPlaceholder {
                anchors.fill: parent
                title: qsTr("Voice Quiz")
                symbol: "waveform"
                detail: qsTr("%n question(s)", "", cover.state.vm.questionCount)
            }
        }
    }
    Component {
        id: answerKeyScreen
        TeacherAnswerKeyView {
            Component.onCompleted: key.loadFrom(cover.state.vm)
            onDone: cover.close()
        }
    }
}
