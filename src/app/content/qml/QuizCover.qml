pragma ComponentBehavior: Bound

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

// The quiz of the open-mode cover, with its bar and notice.
Page {
    id: screen
    required property ContentViewState state

    header: CoverBar {
        state: screen.state
        leading: ToolButton {
            objectName: "coverShowAnswers"
            FocusMark { outset: -2 }
            visible: screen.state.teacherMode
            contentItem: SymbolIcon { symbol: screen.state.cover.teacherEyeSymbol; size: 22; color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) }
            onClicked: screen.state.toggleTeacherShowAnswers()
        }
        // Both leave through the quiz, which asks first when answers would be lost.
        Button {
            objectName: "coverDone"
            FocusMark { outset: -2 }
            visible: screen.state.cover.showsDone
            text: qsTr("Done")
            flat: true
            onClicked: coverQuiz.requestLeave(false)
        }
        Button {
            objectName: "coverExit"
            FocusMark { outset: -2 }
            visible: screen.state.cover.showsExit
            text: qsTr("Exit")
            flat: true
            onClicked: coverQuiz.requestLeave(true)
        }
    }
    footer: Pane {
        objectName: "coverNotice"
        visible: screen.state.cover.notice.length > 0
        padding: 12
        background: Rectangle { color: Qt.alpha(screen.Material.color(Material.Orange), 0.12) }
        RowLayout {
            anchors.fill: parent
            spacing: 10
            SymbolIcon { symbol: "exclamationmark.triangle"; size: 22; color: screen.Material.color(Material.Orange) }
            Label {
                objectName: "coverNoticeText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screen.state.cover.notice
            }
            ToolButton {
                objectName: "coverNoticeClose"
                contentItem: SymbolIcon { symbol: "xmark"; size: 18 }
                onClicked: screen.state.clearCoverNotice()
            }
        }
    }
    QuizTab {
        id: coverQuiz
        objectName: "coverQuizTab"
        anchors.fill: parent
        viewModel: screen.state.vm
        showsDoneButton: false
        backgroundSource: "qrc:/Lumoret/Settings/LibraryBackgroundView.qml"
        onQuizLeft: screen.state.closeQuizCover()
    }
}
