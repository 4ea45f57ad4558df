import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Platform

// A framed multi-line answer editor with a placeholder, bound to the view model's userAnswer.
Frame {
    id: root

    required property LumoretViewModel viewModel
    property string placeholder
    property real editorHeight: 150
    property bool monospace: false
    property alias answerField: area

    signal returnPressed(var event)

    implicitWidth: 300
    implicitHeight: editorHeight
    padding: 0

    ScrollView {
        anchors.fill: parent
        TextArea {
            id: area
            objectName: "answerField"
            text: root.viewModel.run.userAnswer
            placeholderText: root.placeholder
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            wrapMode: TextEdit.Wrap
            font.family: root.monospace ? "monospace" : font.family
            background: null
            onTextChanged: if (text !== root.viewModel.run.userAnswer) root.viewModel.run.userAnswer = text
            Keys.onReturnPressed: event => root.returnPressed(event)
            Keys.onEnterPressed: event => root.returnPressed(event)
        }
    }
}
