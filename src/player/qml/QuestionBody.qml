// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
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
        if (root.player.focusTarget === "answer" && input.item && input.item.answerField)
            input.item.answerField.forceActiveFocus()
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
        sourceComponent: QuestionMediaView { media: root.question.media }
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
        objectName: "teacherAnswerBox"
        active: root.player.looks.showTeacherAnswers && root.kind !== ""
        visible: active
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        sourceComponent: TeacherAnswerBox {
            question: root.question
            onSheetClosed: root.takeFocus()
        }
    }

    Loader {
        id: input
        objectName: "answerInput"
        Layout.alignment: Qt.AlignHCenter
        Layout.fillWidth: root.kind !== "" && QuestionKinds.isChoice(root.kind)
        sourceComponent: root.kind === "" ? null
                       : QuestionKinds.isExplain(root.kind) ? explainInput
                       : QuestionKinds.takesTextAnswer(root.kind) ? fieldInput
                       : QuestionKinds.isCode(root.kind) ? codeInput : choiceInput
    }

    Component {
        id: fieldInput
        TextField {
            property alias answerField: field
            id: field
            objectName: "answerField"
            placeholderText: qsTr(root.question.placeholder)
            text: root.viewModel.run.userAnswer
            implicitWidth: 300
            font.pixelSize: root.simple ? 20 : 15
            onTextEdited: root.viewModel.run.userAnswer = text
            onAccepted: root.player.answerFeedback()
            EnterKey.type: Qt.EnterKeyDone
        }
    }

    Component {
        id: explainInput
        AnswerEditor {
            placeholder: qsTr("Explain your answer")
            viewModel: root.viewModel
            editorHeight: 150
            // Return submits; Shift-Return makes a new line.
            onReturnPressed: event => {
                if (event.modifiers & Qt.ShiftModifier) {
                    event.accepted = false
                } else {
                    event.accepted = true
                    root.player.answerFeedback()
                }
            }
        }
    }

    Component {
        id: codeInput
        ColumnLayout {
            property alias answerField: editor.answerField
            spacing: 10
            AnswerEditor {
                id: editor
                placeholder: qsTr("Write your HTML/CSS/JS here")
                viewModel: root.viewModel
                editorHeight: 200
                monospace: true
                // Command-Return (Ctrl-Return here) submits; plain Return makes a new line.
                onReturnPressed: event => {
                    if (event.modifiers & Qt.ControlModifier) {
                        event.accepted = true
                        root.player.answerFeedback()
                    } else {
                        event.accepted = false
                    }
                }
            }
            Button {
                objectName: "runButton"
                enabled: root.viewModel.run.userAnswer.trim().length > 0
                Layout.alignment: Qt.AlignHCenter
                contentItem: RowLayout {
                    spacing: 6
                    SymbolIcon { symbol: "play.fill"; size: 18; color: parent.parent.enabled ? AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) : Material.hintTextColor }
                    Label { text: qsTr("Run"); font.bold: true; color: parent.parent.enabled ? AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) : Material.hintTextColor }
                }
                onClicked: root.runCode()
            }
        }
    }

    Component {
        id: choiceInput
        ColumnLayout {
            id: options
            spacing: root.simple ? 20 : 12
            property bool appeared: false
            Component.onCompleted: appeared = true
            // Each new question runs the rows' entrance again.
            Connections {
                target: root.viewModel.run
                function onCurrentIndexChanged() {
                    options.appeared = false
                    Qt.callLater(() => options.appeared = true) // qmllint disable type
                }
            }

            Repeater {
                model: root.player.currentOptions
                delegate: Button {
                    id: option
                    required property int index
                    required property string modelData
                    readonly property bool chosen: root.viewModel.run.userAnswer === modelData
                    objectName: "option_" + index
                    text: MenuText.escaped(modelData)
                    readonly property bool checkShown: chosen && root.player.looks.engagement
                    contentItem: Item {
                        implicitWidth: optionText.implicitWidth + 2 * (check.size + 8)
                        implicitHeight: Math.max(optionText.implicitHeight, check.size)
                        Label {
                            id: optionText
                            anchors.fill: parent
                            // The checkmark's room on both sides keeps the text centred.
                            anchors.leftMargin: check.size + 8
                            anchors.rightMargin: check.size + 8
                            text: option.modelData
                            textFormat: Text.PlainText
                            font: option.font
                            color: option.highlighted ? AppTheme.textOn(option.Material.accent) : Material.foreground
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            wrapMode: Text.Wrap
                        }
                        SymbolIcon {
                            id: check
                            objectName: "optionCheckmark"
                            symbol: "checkmark.circle.fill"
                            size: 22
                            anchors.right: parent.right
                            anchors.verticalCenter: parent.verticalCenter
                            color: optionText.color
                            // Comes and goes with a scale and a fade.
                            visible: opacity > 0
                            opacity: option.checkShown ? 1 : 0
                            scale: option.checkShown ? 1 : 0.4
                            Behavior on opacity { NumberAnimation { duration: 200 } }
                            Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutBack } }
                        }
                    }
                    highlighted: chosen
                    font.pixelSize: root.simple ? 24 : 15
                    font.weight: root.simple ? Font.DemiBold : Font.Normal
                    font.capitalization: Font.MixedCase
                    topPadding: root.simple ? 18 : 14
                    bottomPadding: root.simple ? 18 : 14
                    Layout.fillWidth: true
                    Layout.maximumWidth: 560
                    Layout.alignment: Qt.AlignHCenter
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    scale: chosen && root.player.looks.engagement ? 1.03 : 1
                    readonly property bool entering: root.player.looks.engagement && !options.appeared
                    // With the engagement look the rows fade in and rise 12 pixels into place, one after another.
                    opacity: root.player.looks.engagement ? 0 : 1
                    transform: Translate { id: rise; objectName: "optionRise" }
                    Component.onCompleted: if (root.player.looks.engagement && !entering) riseIn.restart()
                    onEnteringChanged: {
                        if (entering) {
                            riseIn.stop()
                            opacity = 0
                            rise.y = 12
                        } else {
                            riseIn.restart()
                        }
                    }
                    SequentialAnimation {
                        id: riseIn
                        PropertyAction { target: rise; property: "y"; value: 12 }
                        PauseAnimation { duration: 60 * option.index }
                        ParallelAnimation {
                            NumberAnimation { target: option; property: "opacity"; to: 1; duration: 400; easing.type: Easing.OutCubic }
                            NumberAnimation {
                                target: rise; property: "y"; to: 0
                                duration: 400; easing.type: Easing.OutBack; easing.overshoot: 1.2
                            }
                        }
                    }
                    Behavior on scale { NumberAnimation { duration: 150 } }
                    onClicked: root.player.animateSelection(modelData)
                    // The style marks focus with a faint grey; this ring, clear of the button, shows on a
                    // chosen (accent-filled) option too.
                    Rectangle {
                        objectName: "optionFocusMark"
                        anchors.fill: parent
                        anchors.margins: -3
                        visible: option.activeFocus
                        color: "transparent"
                        radius: 7
                        border.width: 2
                        border.color: option.Material.accent
                    }
                }
            }
        }
    }
}
