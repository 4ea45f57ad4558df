pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Maker

// The classic manual quiz maker: one form, questions from comma-separated fields, saved as its own
// "lumoretn" record in the Documents folder. The state lives in ClassicMaker.
Page {
    id: view
    objectName: "classicMakerView"

    readonly property ClassicMaker maker: ClassicMaker {}
    readonly property bool dark: Material.theme === Material.Dark

    // The keys to the title, as the maker is opened.
    function takeKeys() {
        titleField.forceActiveFocus(Qt.TabFocusReason)
    }

    Material.accent: AppTheme.accent
    title: qsTr("Manual Quiz")
    implicitWidth: 640
    implicitHeight: 720
    background: Rectangle { color: AppTheme.colors(view.dark).pageBackground }

    component SectionHeader: Label {
        Layout.topMargin: 18
        Layout.leftMargin: 16
        font.pixelSize: 12
        font.capitalization: Font.AllUppercase
        color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
    }

    component SectionCard: Pane {
        Layout.fillWidth: true
        padding: 12
        Material.elevation: 0
        background: Rectangle { radius: 10; color: AppTheme.colors(view.dark).sectionBackground }
    }

    component FormField: TextField {
        Layout.fillWidth: true
        selectByMouse: true
        placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }

    header: ToolBar {
        Material.background: AppTheme.colors(view.dark).barBackground
        Material.elevation: 0
        implicitHeight: 52
        Label {
            anchors.centerIn: parent
            text: view.title
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroller.availableWidth - 32, 640)
            x: (scroller.availableWidth - width) / 2
            spacing: 6

            SectionHeader { text: qsTr("Quiz") }
            SectionCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    FormField {
                        id: titleField
                        objectName: "titleField"
                        placeholderText: qsTr("Quiz Title")
                        text: view.maker.title
                        onTextEdited: view.maker.title = text
                    }
                    RowLayout {
                        Label { text: qsTr("Question Type"); Layout.fillWidth: true }
                        ComboBox {
                            id: typePicker
                            objectName: "typePicker"
                            model: view.maker.types
                            // The style's entries draw the chosen one in the bare accent.
                            delegate: MenuItem {
                                required property int index
                                required property string modelData
                                width: ListView.view.width
                                text: modelData
                                highlighted: typePicker.highlightedIndex === index
                                hoverEnabled: typePicker.hoverEnabled
                                Material.foreground: typePicker.currentIndex === index
                                                     ? AppTheme.readableTint(ListView.view.contentItem.Material.accent, ListView.view.contentItem.Material.theme === Material.Dark)
                                                     : ListView.view.contentItem.Material.foreground
                            }
                            currentIndex: view.maker.questionTypeIndex
                            displayText: view.maker.questionType
                            onActivated: index => view.maker.questionType = view.maker.types[index]
                            Layout.preferredWidth: 180
                        }
                    }
                }
            }

            SectionHeader { text: qsTr("Question") }
            SectionCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    FormField {
                        objectName: "termsField"
                        placeholderText: qsTr("Terms (comma separated)")
                        text: view.maker.terms
                        onTextEdited: view.maker.terms = text
                    }
                    FormField {
                        objectName: "promptsField"
                        placeholderText: qsTr("Prompts (comma separated)")
                        text: view.maker.prompts
                        onTextEdited: view.maker.prompts = text
                    }
                    FormField {
                        objectName: "answersField"
                        placeholderText: qsTr("Answers (comma separated)")
                        text: view.maker.answers
                        onTextEdited: view.maker.answers = text
                    }
                    FormField {
                        objectName: "wrongAnswersField"
                        visible: view.maker.showsWrongAnswers
                        placeholderText: qsTr("Wrong Answers")
                        text: view.maker.wrongAnswers
                        onTextEdited: view.maker.wrongAnswers = text
                    }
                    FormField {
                        objectName: "resultField"
                        visible: view.maker.showsResult
                        placeholderText: qsTr("Result")
                        text: view.maker.result
                        onTextEdited: view.maker.result = text
                    }
                    AccentButton {
                        objectName: "addQuestionButton"
                        text: qsTr("Add / Edit Question")
                        font.capitalization: Font.MixedCase
                        onClicked: view.maker.addQuestion()
                    }
                }
            }

            SectionHeader { text: qsTr("Questions") }
            SectionCard {
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0
                    Label {
                        visible: view.maker.questionKeys.length === 0
                        text: qsTr("No questions yet.")
                        color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                    }
                    Repeater {
                        model: view.maker.questionKeys
                        ItemDelegate {
                            id: keyButton
                            required property string modelData
                            objectName: "questionKey"
                            Layout.fillWidth: true
                            text: MenuText.escaped(modelData)
                            font.capitalization: Font.MixedCase
                            contentItem: Label {
                                text: keyButton.modelData
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                verticalAlignment: Text.AlignVCenter
                            }
                            onClicked: view.maker.editQuestion(modelData)
                        }
                    }
                }
            }

            SectionHeader { text: qsTr("Files") }
            SectionCard {
                Layout.bottomMargin: 24
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    ItemDelegate {
                        objectName: "saveButton"
                        Layout.fillWidth: true
                        text: qsTr("Save LumoretN")
                        font.capitalization: Font.MixedCase
                        Material.foreground: AppTheme.readableTint(view.Material.accent, view.Material.theme === Material.Dark)
                        onClicked: view.maker.saveQuiz()
                    }
                    ItemDelegate {
                        objectName: "loadButton"
                        Layout.fillWidth: true
                        text: qsTr("Load LumoretN")
                        font.capitalization: Font.MixedCase
                        Material.foreground: AppTheme.readableTint(view.Material.accent, view.Material.theme === Material.Dark)
                        onClicked: view.maker.loadQuiz()
                    }
                    Label {
                        objectName: "statusText"
                        visible: view.maker.statusMessage !== ""
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        text: view.maker.statusMessage
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                    }
                }
            }
        }
    }

    // A save that would write over a library quiz this maker didn't make asks first.
    AlertDialog {
        objectName: "replaceFileAlert"
        title: qsTr("\u201C%1\u201D already exists. Do you want to replace it?").arg(view.maker.replaceFileName)
        message: qsTr("A quiz with the same name is already in your library. Replacing it will overwrite its current contents.")
        visible: view.maker.replaceFileName !== ""
        onClosed: view.maker.cancelReplace()
        Button {
            objectName: "cancelReplaceButton"
            text: qsTr("Cancel")
            flat: true
            onClicked: view.maker.cancelReplace()
        }
        Button {
            objectName: "confirmReplaceButton"
            text: qsTr("Replace")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            Material.foreground: Material.Red
            onClicked: view.maker.confirmReplace()
        }
    }

    // Quitting with changes not saved asks first.
    MakerQuitSheet {
        id: quitSheet
        hostWindow: view.Window.window
        holdsWork: view.maker.hasUnsavedChanges
        quizName: view.maker.name
        // Written, failed or waiting for the replace question: saveEnded tells.
        onSaveRequested: view.maker.saveQuiz()
    }
    Connections {
        target: view.maker
        function onSaveEnded(written) { quitSheet.saveEnded(written) }
    }

    AlertDialog {
        objectName: "errorAlert"
        title: qsTr("Something went wrong")
        message: view.maker.errorMessage
        visible: view.maker.errorMessage !== ""
        onClosed: view.maker.dismissError()
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
