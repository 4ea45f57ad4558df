pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The answer field of a typed-answer question, made by QuestionBody.
TextField {
    id: field
    required property QuestionBody body

    property alias answerField: field
    objectName: "answerField"
    placeholderText: qsTr(field.body.question.placeholder)
    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    text: field.body.viewModel.run.userAnswer
    implicitWidth: 300
    font.pixelSize: field.body.simple ? 20 : 15
    onTextEdited: field.body.viewModel.run.userAnswer = text
    onAccepted: field.body.player.answerFeedback()
    EnterKey.type: Qt.EnterKeyDone
}
