pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Maker

// The question assistant sheet: notes in, drafted questions out as cards that go to the quiz editor a
// batch at a time; in teacher mode also a chat about writing the quiz. The state lives in QuestionAssistant.
Page {
    id: view
    objectName: "questionAssistantView"

    // What the opener hands in.
    property string scannedText
    property bool isTeacherMode: false
    property var presetQuestions: []
    // The quiz editor's model; added questions go to its addSuggestedQuestions(list).
    property QuizEditorModel editor: null

    // The user pressed "Done"; the host closes the sheet.
    signal finished()
    // The suggestions of one message, as maps (prompt, type, answer, wrongAnswers, blankStart, blankEnd).
    signal added(var suggestions)

    readonly property QuestionAssistant assistant: QuestionAssistant {
        scannedText: view.scannedText
        teacherMode: view.isTeacherMode
        presetQuestions: view.presetQuestions
        onSuggestionsAdded: suggestions => {
            view.added(suggestions)
            if (view.editor)
                view.editor.addSuggestedQuestions(suggestions)
        }
    }
    readonly property bool dark: Material.theme === Material.Dark
    readonly property color glass: dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.05)
    readonly property color glassBorder: dark ? Qt.rgba(1, 1, 1, 0.12) : Qt.rgba(0, 0, 0, 0.08)

    Material.accent: AppTheme.accent
    implicitWidth: 640
    implicitHeight: 720
    background: Rectangle { color: AppTheme.colors(view.dark).pageBackground }

    Component.onCompleted: view.assistant.refreshAvailability()

    function close() {
        view.finished()
        if (view.editor && "showAI" in view.editor)
            view.editor.showAI = false
    }

    header: ToolBar {
        Material.background: AppTheme.colors(view.dark).barBackground
        Material.elevation: 0
        implicitHeight: 52

        Label {
            anchors.centerIn: parent
            text: qsTr("Quiz Assistant")
            font.pixelSize: 16
            font.weight: Font.DemiBold
        }
        ToolButton {
            objectName: "doneButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            text: qsTr("Done")
            font.capitalization: Font.MixedCase
            font.weight: Font.DemiBold
            Material.foreground: AppTheme.readableTint(view.Material.accent, view.Material.theme === Material.Dark)
            onClicked: view.close()
            FocusMark { outset: 0 }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: modePicker
            objectName: "modePicker"
            visible: view.assistant.teacherMode
            Layout.fillWidth: true
            Layout.margins: 12
            currentIndex: view.assistant.mode
            onCurrentIndexChanged: view.assistant.mode = currentIndex
            background: Rectangle { radius: 8; color: view.glass }
            Repeater {
                model: view.assistant.modeLabels
                TabButton {
                    required property string modelData
                    text: modelData
                    font.capitalization: Font.MixedCase
                    // Material draws the chosen tab's title in the accent: the tint that reads instead.
                    Material.accent: AppTheme.readableTint(modePicker.Material.accent, modePicker.Material.theme === Material.Dark)
                    FocusMark { outset: -2 }
                }
            }
        }

        // Unavailable: only the text, nothing can be sent.
        Item {
            visible: !view.assistant.modelAvailable
            Layout.fillWidth: true
            Layout.fillHeight: true
            Label {
                objectName: "unavailableText"
                anchors.centerIn: parent
                width: parent.width - 48
                text: view.assistant.unavailableText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
            }
        }

        ListView {
            id: conversation
            objectName: "conversation"
            visible: view.assistant.modelAvailable
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            leftMargin: 16
            rightMargin: 16
            topMargin: 12
            bottomMargin: 12
            model: view.assistant.messages
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            onCountChanged: if (count > 0) Qt.callLater(() => conversation.positionViewAtEnd()) // qmllint disable type

            // Qt 6.4 makes no bound list header or footer: both are made from their files, and handed the
            // assistant once made.
            header: Qt.createComponent("AssistantHint.qml")
            footer: Qt.createComponent("AssistantWorking.qml")
            onHeaderItemChanged: if (headerItem) (headerItem as AssistantHint).assistant = view.assistant
            onFooterItemChanged: if (footerItem) (footerItem as AssistantWorking).assistant = view.assistant

            delegate: ColumnLayout {
                id: row
                required property int index
                required property bool isUser
                required property string text
                required property var suggestions
                required property bool hasSuggestions
                required property bool added
                required property string addButtonText

                width: conversation.width - conversation.leftMargin - conversation.rightMargin
                spacing: 8

                Rectangle {
                    Layout.alignment: row.isUser ? Qt.AlignRight : Qt.AlignLeft
                    Layout.maximumWidth: row.width * 0.85
                    implicitWidth: Math.min(bubbleText.implicitWidth, row.width * 0.85 - 20) + 20
                    implicitHeight: bubbleText.implicitHeight + 20
                    radius: 14
                    color: row.isUser ? view.Material.accent : view.glass
                    border.color: row.isUser ? "transparent" : view.glassBorder

                    Label {
                        id: bubbleText
                        anchors.fill: parent
                        anchors.margins: 10
                        text: row.text
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        maximumLineCount: row.isUser ? 6 : 100000
                        elide: Text.ElideRight
                        color: row.isUser ? AppTheme.textOn(view.Material.accent) : view.Material.foreground
                    }
                }

                Repeater {
                    model: row.suggestions
                    Rectangle {
                        id: suggestion
                        required property var modelData
                        Layout.fillWidth: true
                        implicitHeight: card.implicitHeight + 16
                        radius: 10
                        color: view.glass
                        border.color: view.glassBorder

                        ColumnLayout {
                            id: card
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: suggestion.modelData.title
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 14
                                font.weight: Font.DemiBold
                            }
                            Label {
                                Layout.fillWidth: true
                                text: suggestion.modelData.answerLine
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: suggestion.modelData.wrongLine !== ""
                                text: suggestion.modelData.wrongLine
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                            }
                        }
                    }
                }

                AccentButton {
                    objectName: "addButton"
                    visible: row.hasSuggestions && !row.added
                    text: row.addButtonText
                    font.capitalization: Font.MixedCase
                    onClicked: view.assistant.addSuggestions(row.index)
                }

                RowLayout {
                    visible: row.hasSuggestions && row.added
                    spacing: 4
                    SymbolIcon { symbol: "checkmark.circle.fill"; size: 15; color: view.Material.color(Material.Green) }
                    Label {
                        text: qsTr("Added to quiz")
                        font.pixelSize: 13
                        color: view.Material.color(Material.Green)
                    }
                }
            }
        }

        // The bottom bar: presets, the count, the input row.
        Pane {
            visible: view.assistant.modelAvailable
            Layout.fillWidth: true
            padding: 0
            topPadding: 6
            Material.elevation: 0
            background: Rectangle {
                color: AppTheme.colors(view.dark).barBackground
                Rectangle { width: parent.width; height: 1; color: view.glassBorder }
            }

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 8

                ColumnLayout {
                    objectName: "presets"
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    spacing: 8
                    visible: view.assistant.showsPresets
                    opacity: visible ? 1 : 0
                    Behavior on opacity { NumberAnimation { duration: 200; easing.type: Easing.OutQuad } }

                    Repeater {
                        model: view.assistant.presetQuestions
                        ItemDelegate {
                            id: preset
                            required property string modelData
                            Layout.fillWidth: true
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 10
                            bottomPadding: 10
                            contentItem: Label {
                                text: preset.modelData
                                wrapMode: Text.Wrap
                                font.pixelSize: 14
                                horizontalAlignment: Text.AlignLeft
                            }
                            background: Rectangle { radius: 16; color: view.glass; border.color: view.glassBorder }
                            FocusMark { controlRadius: 16 }
                            onClicked: view.assistant.sendPreset(modelData)
                        }
                    }
                }

                RowLayout {
                    visible: view.assistant.showsCount
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Label {
                        text: view.assistant.counter.countLabel
                        font.pixelSize: 13
                        Layout.fillWidth: true
                    }
                    SpinBox {
                        objectName: "countStepper"
                        from: view.assistant.counter.minimumCount
                        to: view.assistant.counter.maximumCount
                        value: view.assistant.counter.count
                        onValueModified: view.assistant.counter.count = value
                        editable: false
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    Layout.bottomMargin: 8
                    spacing: 10

                    RoundButton {
                        objectName: "pasteButton"
                        Layout.alignment: Qt.AlignBottom
                        highlighted: true
                        contentItem: SymbolIcon {
                            symbol: "doc.on.clipboard"
                            size: 20
                            color: AppTheme.textOn(view.Material.accent)
                        }
                        onClicked: view.assistant.pasteFromClipboard()
                        FocusMark { controlRadius: parent.width / 2 }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Paste")
                    }
                    RoundButton {
                        objectName: "scannedTextButton"
                        Layout.alignment: Qt.AlignBottom
                        visible: view.assistant.scannedText !== ""
                        highlighted: true
                        contentItem: SymbolIcon {
                            symbol: "doc.text.viewfinder"
                            size: 20
                            color: AppTheme.textOn(view.Material.accent)
                        }
                        onClicked: view.assistant.useScannedText()
                        FocusMark { controlRadius: parent.width / 2 }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Scanned Text")
                    }

                    ScrollView {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignBottom
                        Layout.preferredHeight: Math.min(inputField.implicitHeight, inputField.lineHeight * 5 + 20)
                        background: Rectangle { radius: 20; color: view.glass; border.color: inputField.activeFocus ? view.Material.accent : view.glassBorder }
                        TextArea {
                            id: inputField
                            objectName: "inputField"
                            readonly property real lineHeight: fontMetrics.lineSpacing
                            placeholderText: view.assistant.placeholderText
                            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                            text: view.assistant.input
                            onTextChanged: if (text !== view.assistant.input) view.assistant.input = text
                            textFormat: TextEdit.PlainText
                            wrapMode: TextEdit.Wrap
                            leftPadding: 14
                            rightPadding: 14
                            topPadding: 10
                            bottomPadding: 10
                            background: null
                            FontMetrics { id: fontMetrics; font: inputField.font }
                            Keys.onPressed: event => {
                                if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter)
                                        && (event.modifiers & Qt.ControlModifier)) {
                                    view.assistant.send()
                                    event.accepted = true
                                }
                            }
                        }
                    }

                    RoundButton {
                        id: sendButton
                        objectName: "sendButton"
                        Layout.alignment: Qt.AlignBottom
                        highlighted: true
                        enabled: view.assistant.canSend
                        contentItem: SymbolIcon {
                            symbol: "arrow.up"
                            size: 22
                            color: sendButton.enabled ? AppTheme.textOn(view.Material.accent) : view.Material.hintTextColor
                        }
                        onClicked: view.assistant.send()
                        FocusMark { controlRadius: parent.width / 2 }
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Send (Ctrl+Enter)")
                    }
                }
            }
        }
    }

    // The error card, over the whole sheet.
    Popup {
        id: errorOverlay
        objectName: "errorOverlay"
        parent: view
        x: 0
        y: -view.header.height
        width: view.width
        height: view.height + view.header.height
        modal: false
        visible: view.assistant.hasError
        closePolicy: Popup.CloseOnEscape
        onClosed: view.assistant.dismissError()
        padding: 0
        background: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.35)
            MouseArea { anchors.fill: parent; onClicked: view.assistant.dismissError() }
        }
        enter: Transition { NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 200 } }
        exit: Transition { NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 150 } }

        Pane {
            anchors.centerIn: parent
            width: Math.min(300, parent.width - 32)
            padding: 24
            Material.elevation: 8
            background: Rectangle { radius: 28; color: AppTheme.colors(view.dark).sectionBackground }
            scale: errorOverlay.visible ? 1 : 0.00001
            Behavior on scale { SpringAnimation { spring: 4; damping: 1; epsilon: 0.01 } }

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 14
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "eye.trianglebadge.exclamationmark.fill"
                    size: 44
                    color: view.Material.color(Material.Orange)
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("Something went wrong")
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "errorText"
                    Layout.fillWidth: true
                    text: view.assistant.errorMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    font.pixelSize: 14
                    color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                }
                AccentButton {
                    objectName: "errorOkButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("OK")
                    onClicked: view.assistant.dismissError()
                }
            }
        }
    }
}
