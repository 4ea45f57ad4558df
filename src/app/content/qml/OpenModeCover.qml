// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Settings
import Lumoret.Content
import Lumoret.Voice
import Lumoret.Platform

// The full-window cover of the library's open modes: the quiz, the study cards, the voice quiz or the
// teacher's answer key of the loaded quiz. Another mode or file replaces the screen. Each mode closes its
// own way (see ContentViewState); Escape only takes the cover away, and only while the mode allows it.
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
    // The screen takes the keys as it shows (the flashcards answer Space and the arrows at once).
    focus: true
    padding: 0
    closePolicy: state.cover.dismissible ? Popup.CloseOnEscape : Popup.NoAutoClose
    visible: state.activeModeId.length > 0
    // Closed by Escape: the cover goes, the session stays as it is.
    onClosed: if (state.activeModeId.length > 0) state.closeOpenModeCover()
    font.capitalization: Font.MixedCase

    background: Rectangle { color: cover.Material.backgroundColor }

    contentItem: Loader {
        id: screen
        objectName: "openModeScreen"
        focus: true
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

    // An inline title between a leading and a trailing slot.
    component CoverBar: ToolBar {
        id: bar
        default property alias trailing: trailingRow.data
        property alias leading: leadingRow.data
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            id: barRow
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            // Both sides as wide as the wider one, so the title sits in the middle of the bar; a side whose
            // buttons are all hidden is no layout item at all and would give its room to the title.
            readonly property real side: Math.max(leadingRow.implicitWidth, trailingRow.implicitWidth)
            Item {
                Layout.preferredWidth: barRow.side
                Layout.fillHeight: true
                RowLayout { id: leadingRow; anchors.left: parent.left; anchors.verticalCenter: parent.verticalCenter }
            }
            Label {
                objectName: "coverTitle"
                text: cover.state.cover.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 17
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
            Item {
                Layout.preferredWidth: barRow.side
                Layout.fillHeight: true
                RowLayout { id: trailingRow; anchors.right: parent.right; anchors.verticalCenter: parent.verticalCenter }
            }
        }
    }

    Component {
        id: quizScreen
        Page {
            header: CoverBar {
                leading: ToolButton {
                    objectName: "coverShowAnswers"
                    FocusMark { outset: -2 }
                    visible: cover.state.teacherMode
                    contentItem: SymbolIcon { symbol: cover.state.cover.teacherEyeSymbol; size: 22; color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) }
                    onClicked: cover.state.toggleTeacherShowAnswers()
                }
                // Both leave through the quiz, which asks first when answers would be lost.
                Button {
                    objectName: "coverDone"
                    FocusMark { outset: -2 }
                    visible: cover.state.cover.showsDone
                    text: qsTr("Done")
                    flat: true
                    onClicked: coverQuiz.requestLeave(false)
                }
                Button {
                    objectName: "coverExit"
                    FocusMark { outset: -2 }
                    visible: cover.state.cover.showsExit
                    text: qsTr("Exit")
                    flat: true
                    onClicked: coverQuiz.requestLeave(true)
                }
            }
            footer: Pane {
                objectName: "coverNotice"
                visible: cover.state.cover.notice.length > 0
                padding: 12
                background: Rectangle { color: Qt.alpha(cover.Material.color(Material.Orange), 0.12) }
                RowLayout {
                    anchors.fill: parent
                    spacing: 10
                    SymbolIcon { symbol: "exclamationmark.triangle"; size: 22; color: cover.Material.color(Material.Orange) }
                    Label {
                        objectName: "coverNoticeText"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: cover.state.cover.notice
                    }
                    ToolButton {
                        objectName: "coverNoticeClose"
                        contentItem: SymbolIcon { symbol: "xmark"; size: 18 }
                        onClicked: cover.state.clearCoverNotice()
                    }
                }
            }
            QuizTab {
                id: coverQuiz
                objectName: "coverQuizTab"
                anchors.fill: parent
                viewModel: cover.state.vm
                showsDoneButton: false
                backgroundComponent: Component { LibraryBackgroundView {} }
                onQuizLeft: cover.state.closeQuizCover()
            }
        }
    }
    Component {
        id: studyScreen
        Page {
            header: CoverBar {
                Button {
                    objectName: "coverDone"
                    FocusMark { outset: -2 }
                    text: qsTr("Done")
                    flat: true
                    onClicked: cover.state.closeOpenModeCover()
                }
            }
            StudyBody { anchors.fill: parent; viewModel: cover.state.vm }
        }
    }
    Component {
        id: voiceScreen
        // No close button of the cover's own while the run is active; "Leave" is always there, also on
        // an empty quiz, and ends the run the way the screen's own Leave buttons do.
        Page {
            header: CoverBar {
                Button {
                    objectName: "coverLeave"
                    FocusMark { outset: -2 }
                    text: qsTr("Leave")
                    flat: true
                    onClicked: cover.state.leaveVoiceCover()
                }
            }
            VoiceQuizView {
                anchors.fill: parent
                viewModel: cover.state.vm
                onLeave: cover.state.leaveVoiceCover()
            }
        }
    }
    Component {
        id: answerKeyScreen
        TeacherAnswerKeyView {
            Component.onCompleted: {
                key.loadFrom(cover.state.vm)
                key.title = Qt.binding(() => cover.state.cover.title)
            }
            onDone: cover.state.closeOpenModeCover()
        }
    }
}
