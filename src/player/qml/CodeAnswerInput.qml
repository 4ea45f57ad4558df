pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The code editor and Run of a code question, made by QuestionBody.
ColumnLayout {
    id: input
    required property QuestionBody body

    property alias answerField: editor.answerField
    spacing: 10
    AnswerEditor {
        id: editor
        placeholder: qsTr("Write your HTML/CSS/JS here")
        viewModel: input.body.viewModel
        editorHeight: 200
        monospace: true
        // Command-Return (Ctrl-Return here) submits; plain Return makes a new line.
        onReturnPressed: event => {
            if (event.modifiers & Qt.ControlModifier) {
                event.accepted = true
                input.body.player.answerFeedback()
            } else {
                event.accepted = false
            }
        }
    }
    Button {
        objectName: "runButton"
        enabled: input.body.viewModel.run.userAnswer.trim().length > 0
        Layout.alignment: Qt.AlignHCenter
        contentItem: RowLayout {
            spacing: 6
            SymbolIcon { symbol: "play.fill"; size: 18; color: parent.parent.enabled ? AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) : Material.hintTextColor }
            Label { text: qsTr("Run"); font.bold: true; color: parent.parent.enabled ? AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) : Material.hintTextColor }
        }
        onClicked: input.body.runCode()
    }
}
