pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The answer editor of an explain question, made by QuestionBody.
AnswerEditor {
    id: input
    required property QuestionBody body

    placeholder: qsTr("Explain your answer")
    viewModel: input.body.viewModel
    editorHeight: 150
    // Return submits; Shift-Return makes a new line.
    onReturnPressed: event => {
        if (event.modifiers & Qt.ShiftModifier) {
            event.accepted = false
        } else {
            event.accepted = true
            input.body.player.answerFeedback()
        }
    }
}
