pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Maker
import Lumoret.Platform

// The fields of one question: prompt, kind, group, the answers of its kind, and its clip.
ColumnLayout {
    id: fields

    // The row it edits (the row makes this editor: naming its type here would make the two files load each
    // other).
    required property var row
    readonly property QuizEditorModel editor: row.editor

    spacing: 10

    // A fill-in-the-blank question has no prompt: its text before the blank comes first.
    function focusFirstField() {
        (promptEditor.visible ? promptEditor : blankStart).field.forceActiveFocus(Qt.TabFocusReason)
    }

    LabeledField {
        id: promptEditor
        objectName: "promptField"
        visible: fields.row.kind !== DraftQuestionList.Kind.Blank
        Layout.fillWidth: true
        Layout.topMargin: 4
        placeholderText: qsTr("Question prompt")
        text: fields.row.prompt
        onEdited: value => fields.row.setField("prompt", value)
    }

    KindPicker {
        objectName: "kindPicker"
        Layout.fillWidth: true
        options: fields.editor.offers.kindOptions
        current: fields.row.type
        onPicked: value => fields.row.setField("type", value)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 4
        LabeledField {
            objectName: "groupField"
            Layout.fillWidth: true
            placeholderText: qsTr("Group (optional)")
            text: fields.row.group
            onEdited: value => fields.row.setField("group", value)
        }
        ToolButton {
            id: groupButton
            objectName: "groupMenuButton"
            visible: fields.editor.existingGroups.length > 0
            contentItem: SymbolIcon { symbol: "folder"; color: AppTheme.readableTint(groupButton.Material.accent, groupButton.Material.theme === Material.Dark) }
            onClicked: groupMenu.open()
            Accessible.name: ToolTip.text
            FocusMark { outset: 0 }
            ToolTip.visible: hovered || visualFocus
            ToolTip.text: qsTr("Choose a group")

            FittedMenu {
                id: groupMenu
                objectName: "groupMenu"
                y: parent.height
                MenuItem {
                    text: qsTr("No Group")
                    onTriggered: fields.editor.clearGroup(fields.row.index)
                }
                Repeater {
                    model: fields.editor.existingGroups
                    delegate: MenuItem {
                        id: groupItem
                        required property string modelData
                        objectName: "groupChoice"
                        text: MenuText.escaped(modelData)
                        contentItem: Label {
                            text: groupItem.modelData
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            verticalAlignment: Text.AlignVCenter
                        }
                        onTriggered: fields.editor.setGroup(fields.row.index, modelData)
                    }
                }
            }
        }
    }

    // Typed answer
    LabeledField {
        objectName: "typedAnswerField"
        visible: fields.row.kind === DraftQuestionList.Kind.Typed
        Layout.fillWidth: true
        placeholderText: qsTr("Correct answer")
        text: fields.row.typedAnswer
        onEdited: value => fields.row.setField("typedAnswer", value)
    }

    // Multiple choice
    ColumnLayout {
        visible: fields.row.kind === DraftQuestionList.Kind.Choice
        Layout.fillWidth: true
        spacing: 6
        LabeledField {
            objectName: "correctAnswerField"
            Layout.fillWidth: true
            placeholderText: qsTr("Correct answer")
            text: fields.row.correctAnswer
            onEdited: value => fields.row.setField("correctAnswer", value)
        }
        // One field per further correct answer. Adding or taking one away inserts or removes that field
        // alone: the others stay as they are, with their text and focus.
        CorrectAnswerFields {
            id: moreAnswers
            questions: fields.editor.questions
            draftId: fields.row.draftId
        }
        Repeater {
            id: moreCorrect
            objectName: "moreCorrectAnswers"
            // Set by the add button: the field it adds takes the focus, so typing goes on there.
            property bool focusNext: false
            model: moreAnswers
            onItemAdded: (index, item) => {
                if (focusNext) {
                    focusNext = false
                    item.focusField()
                }
            }
            delegate: RowLayout {
                id: moreRow
                required property int index
                required property string text
                function focusField() { moreField.field.forceActiveFocus() }
                Layout.fillWidth: true
                spacing: 4
                LabeledField {
                    id: moreField
                    objectName: "moreCorrectAnswerField_" + moreRow.index
                    Layout.fillWidth: true
                    placeholderText: qsTr("Another correct answer")
                    text: moreRow.text
                    onEdited: value => moreAnswers.setText(moreRow.index, value)
                }
                ToolButton {
                    id: removeMore
                    objectName: "removeCorrectAnswerButton_" + moreRow.index
                    contentItem: SymbolIcon { symbol: "xmark"; color: removeMore.Material.foreground }
                    Accessible.name: qsTr("Remove this correct answer")
                    ToolTip.visible: hovered || visualFocus
                    ToolTip.text: Accessible.name
                    FocusMark { outset: 0 }
                    onClicked: moreAnswers.remove(moreRow.index)
                }
            }
        }
        Button {
            id: addCorrect
            objectName: "addCorrectAnswerButton"
            flat: true
            text: qsTr("Add Another Correct Answer")
            onClicked: {
                moreCorrect.focusNext = true
                moreAnswers.add()
            }
            FocusMark { outset: -4 }
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon { symbol: "plus"; size: 18; color: AppTheme.readableTint(addCorrect.Material.accent, addCorrect.Material.theme === Material.Dark) }
                Label { text: addCorrect.text; color: AppTheme.readableTint(addCorrect.Material.accent, addCorrect.Material.theme === Material.Dark) }
            }
        }
        LabeledField {
            objectName: "wrongAnswersField"
            Layout.fillWidth: true
            placeholderText: qsTr("Wrong answers (comma separated)")
            text: fields.row.wrongAnswers
            onEdited: value => fields.row.setField("wrongAnswers", value)
        }
        HintLabel { text: qsTr("Example: 1703, 1720, 1700") }
    }

    // Fill in the blank
    ColumnLayout {
        visible: fields.row.kind === DraftQuestionList.Kind.Blank
        Layout.fillWidth: true
        Layout.topMargin: 4
        spacing: 6
        LabeledField {
            id: blankStart
            objectName: "blankStartField"
            Layout.fillWidth: true
            placeholderText: qsTr("Text before the blank")
            text: fields.row.blankStart
            onEdited: value => fields.row.setField("blankStart", value)
        }
        LabeledField {
            objectName: "blankAnswerField"
            Layout.fillWidth: true
            placeholderText: qsTr("Correct answer for the blank")
            text: fields.row.blankAnswer
            onEdited: value => fields.row.setField("blankAnswer", value)
        }
        LabeledField {
            objectName: "blankEndField"
            Layout.fillWidth: true
            placeholderText: qsTr("Text after the blank (optional)")
            text: fields.row.blankEnd
            onEdited: value => fields.row.setField("blankEnd", value)
        }
        HintLabel {
            text: qsTr("Example: \"The capital of France is\" \u2581\u2581\u2581\u2581 \".\" with the answer \"Paris\"")
        }
    }

    // Explanation
    ColumnLayout {
        visible: fields.row.kind === DraftQuestionList.Kind.Explain
        Layout.fillWidth: true
        spacing: 6
        MultiLineEditor {
            objectName: "explanationEditor"
            Layout.fillWidth: true
            text: fields.row.explanationAnswer
            onEdited: value => fields.row.setField("explanationAnswer", value)
        }
        HintLabel {
            text: qsTr("Enter the ideal answer. Students can use different wording as long as their answer is semantically correct.")
        }
    }

    // HTML code
    ColumnLayout {
        visible: fields.row.kind === DraftQuestionList.Kind.Html
        Layout.fillWidth: true
        spacing: 6
        MultiLineEditor {
            objectName: "htmlEditor"
            Layout.fillWidth: true
            font.family: "monospace"
            font.pixelSize: 14
            text: fields.row.htmlReference
            onEdited: value => fields.row.setField("htmlReference", value)
        }
        HintLabel {
            text: qsTr("Enter reference HTML/CSS/JS code. Students can write functionally equivalent code in a different style and still get credit.")
        }
    }

    // These kinds are graded by the model: without one a student's answer is passed over.
    HintLabel {
        objectName: "gradingNote"
        visible: (fields.row.kind === DraftQuestionList.Kind.Explain || fields.row.kind === DraftQuestionList.Kind.Html) && !fields.editor.offers.gradingAvailable
        text: qsTr("If the model is unavailable, the question is skipped and not counted.")
    }

    MediaSection {
        objectName: "mediaSection"
        Layout.fillWidth: true
        hasMedia: fields.row.hasMedia
        media: fields.row.media
        mediaInfo: fields.row.mediaInfo
        attaching: fields.row.attaching
        onChooseClicked: fields.editor.chooseMedia(fields.row.index)
        onRemoveClicked: fields.editor.removeMedia(fields.row.index)
    }
}
