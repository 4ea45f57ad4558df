pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The middle of the question card: picture, clip, prompt, the teacher's answer box and the answer input
// of the question's kind. Every input is bound to the view model's userAnswer.
ColumnLayout {
    id: root

    required property QuizPlayer player
    required property LumoretViewModel viewModel

    readonly property PlayerQuestion question: player.question
    readonly property string kind: question.kind
    readonly property bool simple: player.looks.simpleMode

    signal wantsQuizFocus()
    signal runCode()

    spacing: 16

    function takeFocus() {
        // A group recap over the question keeps the keys until its Continue.
        if (root.player.recap.shown)
            return
        const field = (input.item as FieldAnswerInput)?.answerField ?? (input.item as CodeAnswerInput)?.answerField
                      ?? (input.item as ExplainAnswerInput)?.answerField ?? null
        if (root.player.focusTarget === "answer" && field)
            field.forceActiveFocus()
        else
            root.wantsQuizFocus()
    }

    // Focus moves on the next turn, after the new input exists.
    Component.onCompleted: Qt.callLater(takeFocus) // qmllint disable type
    Connections {
        target: root.player
        function onQuestionChanged() { Qt.callLater(root.takeFocus) } // qmllint disable type
    }

    Image {
        id: picture
        objectName: "questionImage"
        visible: source != ""
        source: root.question.imageUrl
        fillMode: Image.PreserveAspectFit
        asynchronous: true
        Layout.fillWidth: true
        Layout.maximumHeight: 250
        Layout.preferredHeight: visible ? Math.min(250, implicitHeight) : 0
        Layout.leftMargin: 16
        Layout.rightMargin: 16

        // The engagement look's shadow under the drawn picture: black at 15 %, 4 down, softened by
        // rings that fade outwards over 10 pixels.
        Item {
            objectName: "pictureShadow"
            visible: root.player.looks.engagement && picture.status === Image.Ready
            z: -1
            x: (picture.width - picture.paintedWidth) / 2
            y: (picture.height - picture.paintedHeight) / 2 + 4
            width: picture.paintedWidth
            height: picture.paintedHeight
            Repeater {
                model: 5
                Rectangle {
                    required property int index
                    readonly property real spread: 2 * index
                    x: -spread
                    y: -spread
                    width: parent.width + 2 * spread
                    height: parent.height + 2 * spread
                    radius: 20 + spread
                    color: "black"
                    opacity: 0.15 * (5 - index) / 15
                }
            }
        }
    }

    Loader {
        objectName: "questionMedia"
        active: root.question.hasMedia
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Component.onCompleted: setSource("qrc:/Lumoret/Core/QuestionMediaView.qml", { media: Qt.binding(() => root.question.media) })
    }

    // The layout sizes this holder, never the label, and learns the label's height on the next turn: a
    // rich-text label changes its height while the layout is placing it, and a layout told of that change
    // then stops rearranging for good.
    Item {
        id: promptHolder
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16

        function takeLabelHeight() { implicitHeight = prompt.implicitHeight }

        Label {
            id: prompt
            onImplicitHeightChanged: Qt.callLater(promptHolder.takeLabelHeight) // qmllint disable type
            Component.onCompleted: promptHolder.takeLabelHeight()
            objectName: "promptText"
            width: parent.width
            // Rich text only for the blank marker's colour; the player escapes the question's own text.
            textFormat: root.question.isBlankPrompt ? Text.RichText : Text.PlainText
            text: root.question.isBlankPrompt
                  ? root.question.blankPromptMarkup(AppTheme.readableTint(Material.accent, Material.theme === Material.Dark))
                  : root.question.prompt
            font.pixelSize: root.simple ? 34 : 22
            font.bold: root.simple
            font.weight: root.simple ? Font.Bold : Font.Medium
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    Label {
        objectName: "gradingUnavailableNote"
        visible: text.length > 0
        text: root.question.gradingUnavailableNote
        textFormat: Text.PlainText
        font.pixelSize: 14
        opacity: 0.7
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
    }

    Loader {
        id: teacherAnswers
        objectName: "teacherAnswerBox"
        active: root.player.looks.showTeacherAnswers && root.kind !== ""
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Component.onCompleted: setSource(Qt.resolvedUrl("TeacherAnswerBox.qml"), { question: root.question })
    }
    Connections {
        target: teacherAnswers.item as TeacherAnswerBox
        function onSheetClosed() { root.takeFocus() }
    }

    Loader {
        id: input
        objectName: "answerInput"
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: root.kind !== "" && QuestionKinds.isChoice(root.kind)
        // The input for the question's kind, made again when the kind needs another.
        readonly property string file: root.kind === "" ? ""
                                       : QuestionKinds.isExplain(root.kind) ? "ExplainAnswerInput.qml"
                                       : QuestionKinds.takesTextAnswer(root.kind) ? "FieldAnswerInput.qml"
                                       : QuestionKinds.isCode(root.kind) ? "CodeAnswerInput.qml" : "ChoiceAnswerInput.qml"
        // The file made last: the first change and the completion both ask, and it is made once.
        property string shownFile
        onFileChanged: show()
        Component.onCompleted: show()
        function show() {
            if (shownFile === file)
                return
            shownFile = file
            if (file === "")
                source = ""
            else
                setSource(Qt.resolvedUrl(file), { body: root })
        }
    }
}
