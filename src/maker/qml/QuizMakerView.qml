pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Maker

// The quiz editor: title, optional scanned text, the questions (each expands into its editor) and a
// toolbar to load, save, share or export the quiz and to open the question assistant.
Page {
    id: screen
    objectName: "quizMakerView"

    // What the host hands in.
    property string scannedText
    property bool libraryBackgroundActive: false
    // The question assistant's screen. It gets "scannedText", "isTeacherMode", "presetQuestions" and
    // "editor" (call editor.addSuggestedQuestions(list) to hand questions over) when it has them.
    property Component assistantComponent: null
    // After each successful save, with the saved file's path.
    signal saved(string path)

    readonly property QuizEditorModel editor: QuizEditorModel {
        scannedText: screen.scannedText
        offers.libraryBackgroundActive: screen.libraryBackgroundActive
        onSaved: path => screen.saved(path)
    }
    readonly property color pageColor: AppTheme.colors(Material.theme === Material.Dark).pageBackground

    Material.accent: AppTheme.accent
    title: qsTr("Quiz Maker")
    implicitWidth: 760
    implicitHeight: 680

    background: Rectangle { color: screen.editor.offers.showsLibraryBackground ? "transparent" : screen.pageColor }

    component ToolbarTextButton: ToolButton {
        id: textButton
        FocusMark { outset: 0 }
        font.pixelSize: 15
        font.capitalization: Font.MixedCase
        contentItem: Label {
            text: textButton.text
            font: textButton.font
            color: textButton.enabled ? AppTheme.readableTint(textButton.Material.accent, textButton.Material.theme === Material.Dark) : textButton.Material.hintTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    header: ToolBar {
        Material.background: AppTheme.colors(screen.Material.theme === Material.Dark).barBackground
        Material.elevation: 0
        implicitHeight: 56

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 12
            spacing: 6

            ToolbarTextButton {
                objectName: "loadFileButton"
                text: qsTr("Load File")
                onClicked: screen.editor.openQuizImporter()
            }

            Label {
                text: screen.title
                color: screen.Material.foreground
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 17
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }

            ToolButton {
                objectName: "toolbarAssistantButton"
                visible: screen.editor.offers.assistantAvailable && screen.editor.offers.toolbarAssist
                contentItem: SymbolIcon { symbol: "sparkles"; color: AppTheme.readableTint(screen.Material.accent, screen.Material.theme === Material.Dark) }
                onClicked: screen.editor.openAssistant()
                FocusMark { outset: 0 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Question Assistant")
            }

            ToolButton {
                id: shareButton
                objectName: "shareMenuButton"
                visible: screen.editor.offers.isTeacherMode
                enabled: screen.editor.canSave
                contentItem: SymbolIcon {
                    symbol: "square.and.arrow.up"
                    color: shareButton.enabled ? AppTheme.readableTint(screen.Material.accent, screen.Material.theme === Material.Dark) : screen.Material.hintTextColor
                }
                onClicked: shareMenu.open()
                FocusMark { outset: 0 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Share or Export")

                FittedMenu {
                    id: shareMenu
                    objectName: "shareMenu"
                    y: parent.height
                    x: parent.width - width

                    component MenuHeader: Label {
                        leftPadding: 16
                        topPadding: 8
                        bottomPadding: 4
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                        color: AppTheme.colors(screen.Material.theme === Material.Dark).secondaryLabel
                    }

                    MenuHeader { text: qsTr("Share") }
                    MenuItem {
                        objectName: "shareQuizFile"
                        text: qsTr("Quiz File (.lumoretn)")
                        onTriggered: screen.editor.shareQuizFile()
                    }
                    MenuSeparator {}
                    MenuHeader { text: qsTr("Export") }
                    MenuItem {
                        objectName: "exportQuiz"
                        text: qsTr("Quiz (PDF)")
                        onTriggered: screen.editor.exportPDF(QuizEditorModel.QuizSheet)
                    }
                    MenuItem {
                        objectName: "exportAnswerKey"
                        text: qsTr("Answer Key (PDF)")
                        onTriggered: screen.editor.exportPDF(QuizEditorModel.AnswerKey)
                    }
                    MenuItem {
                        objectName: "exportBoth"
                        text: qsTr("Quiz + Answer Key (PDF)")
                        onTriggered: screen.editor.exportPDF(QuizEditorModel.QuizAndAnswerKey)
                    }
                }
            }

            AccentButton {
                id: saveButton
                objectName: "saveButton"
                text: qsTr("Save")
                // One save at a time: a quiz of large clips takes a moment to write.
                enabled: screen.editor.canSave && !screen.editor.saving
                onClicked: screen.save()
                // Read last, after "Add Question", though it sits in the bar: Tab comes here from there.
                focusPolicy: Qt.ClickFocus
                Keys.onTabPressed: {
                    const next = addButton.nextItemInFocusChain(true)
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason)
                }
                Keys.onBacktabPressed: addButton.forceActiveFocus(Qt.BacktabFocusReason)
                focusOutset: -4
            }
        }

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: screen.Material.dividerColor
        }
    }

    // Save stays disabled until the quiz is whole: this line says what it waits for, so the grey button is
    // never a riddle.
    footer: Pane {
        objectName: "saveNeedsBar"
        visible: !screen.editor.canSave
        padding: 8
        leftPadding: 16
        rightPadding: 16
        Material.background: AppTheme.colors(screen.Material.theme === Material.Dark).barBackground
        Material.elevation: 0
        RowLayout {
            width: parent.width
            spacing: 8
            SymbolIcon { symbol: "exclamationmark.circle"; size: 16; color: screen.Material.foreground }
            Label {
                objectName: "saveNeedsLine"
                Layout.fillWidth: true
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                text: qsTr("To save: %1").arg(screen.editor.saveNeeds)
                color: screen.Material.foreground
            }
        }
    }

    ScrollView {
        id: scroller
        objectName: "editorScroller"
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            id: form
            width: Math.min(scroller.availableWidth - 48, 820)
            x: (scroller.availableWidth - width) / 2
            spacing: 22
            // A question added or opened is laid out after it took the keys: brought into sight once it is.
            onHeightChanged: screen.reveal(screen.Window.window ? screen.Window.window.activeFocusItem : null)

            Item { implicitHeight: 2 }

            FormSection {
                objectName: "scannedTextSection"
                visible: screen.editor.scannedText !== ""
                Layout.fillWidth: true
                header: qsTr("Scanned Text")
                footer: qsTr("This is the raw text pulled from your worksheet. Copy the parts you need into the questions below.")

                MultiLineEditor {
                    objectName: "scannedTextEditor"
                    Layout.fillWidth: true
                    Layout.minimumHeight: 160
                    border.width: 0
                    font.family: "monospace"
                    font.pixelSize: 12
                    text: screen.editor.scannedText
                    onEdited: value => screen.editor.scannedText = value
                }
            }

            FormSection {
                Layout.fillWidth: true
                header: qsTr("Quiz Info")

                TextField {
                    id: titleField
                    objectName: "titleField"
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                    Layout.rightMargin: 14
                    Layout.topMargin: 4
                    Layout.bottomMargin: 4
                    placeholderText: qsTr("Quiz Title")
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    text: screen.editor.quizTitle
                    selectByMouse: true
                    onTextEdited: screen.editor.quizTitle = text
                }
            }

            FormSection {
                objectName: "questionsSection"
                Layout.fillWidth: true
                header: qsTr("Questions")
                footer: qsTr("Click a question to edit it. Its \u2026 button moves or deletes it.")

                Label {
                    objectName: "noQuestions"
                    visible: screen.editor.questionCount === 0
                    Layout.fillWidth: true
                    Layout.margins: 14
                    text: qsTr("No questions yet. Click \"Add Question\" below to start.")
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: AppTheme.colors(screen.Material.theme === Material.Dark).secondaryLabel
                }

                Repeater {
                    id: questionRows
                    objectName: "questionRows"
                    model: screen.editor.questions
                    delegate: QuestionRow {
                        editor: screen.editor
                        last: false
                        Layout.fillWidth: true
                    }
                }

                ItemDelegate {
                    id: addButton
                    objectName: "addQuestionButton"
                    Layout.fillWidth: true
                    text: qsTr("Add Question")
                    onClicked: screen.editor.addQuestion()
                    focusPolicy: Qt.StrongFocus
                    // From the keys the new question opens with its prompt focused, so typing goes on there.
                    Keys.onPressed: event => {
                        const keys = [Qt.Key_Space, Qt.Key_Return, Qt.Key_Enter]
                        if (keys.indexOf(event.key) >= 0 && !(event.modifiers & ~Qt.KeypadModifier)) {
                            screen.addQuestionAndFocus()
                            event.accepted = true
                        }
                    }
                    Keys.onTabPressed: event => {
                        if (saveButton.enabled)
                            saveButton.forceActiveFocus(Qt.TabFocusReason)
                        else
                            event.accepted = false
                    }
                    FocusMark { outset: -2 }
                    contentItem: RowLayout {
                        spacing: 10
                        SymbolIcon { symbol: "plus.circle.fill"; size: 22; color: AppTheme.readableTint(screen.Material.accent, screen.Material.theme === Material.Dark) }
                        Label { text: addButton.text; color: AppTheme.readableTint(screen.Material.accent, screen.Material.theme === Material.Dark); font.pixelSize: 15 }
                        Item { Layout.fillWidth: true }
                    }
                }
            }

            FormSection {
                objectName: "summarySection"
                visible: screen.editor.questionCount > 0
                Layout.fillWidth: true

                RowLayout {
                    Layout.fillWidth: true
                    Layout.margins: 14
                    Label { text: qsTr("Questions"); Layout.fillWidth: true; font.pixelSize: 15 }
                    Label {
                        objectName: "questionCountLabel"
                        text: screen.editor.questionCount
                        font.pixelSize: 15
                        color: AppTheme.colors(screen.Material.theme === Material.Dark).secondaryLabel
                    }
                }
            }

            // Keeps the floating assistant button off the last row.
            Item { implicitHeight: 50 }
        }
    }

    RoundButton {
        objectName: "floatingAssistantButton"
        visible: screen.editor.offers.assistantAvailable && !screen.editor.offers.toolbarAssist
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        width: 56
        height: 56
        highlighted: true
        Material.background: screen.Material.accent
        contentItem: SymbolIcon { symbol: "sparkles"; size: 24; color: AppTheme.textOn(screen.Material.accent) }
        onClicked: screen.editor.openAssistant()
        FocusMark { controlRadius: parent.width / 2 }
        ToolTip.visible: hovered
        ToolTip.text: qsTr("Question Assistant")
    }

    // The Save button's way, by Ctrl+S too; a quiz not ready says what it lacks rather than nothing.
    function save() {
        if (!screen.editor.saving && !screen.editor.saveQuiz())
            screen.editor.explainNotReady()
    }

    // A new question at the end, open, with its prompt focused.
    function addQuestionAndFocus() {
        screen.editor.addQuestion()
        const row = questionRows.itemAt(questionRows.count - 1) as QuestionRow
        if (row)
            row.openAndFocus()
    }

    // The keys to the title, as the editor is opened.
    function takeKeys() {
        titleField.forceActiveFocus(Qt.TabFocusReason)
    }

    // New Quiz: a quiz already saved (or loaded and unchanged) makes way for an empty one; unsaved work is kept.
    // Either way the title has the keys.
    function startNewQuiz() {
        if (!screen.editor.hasUnsavedChanges && !screen.editor.busy)
            screen.editor.clearEditor()
        titleField.forceActiveFocus(Qt.ShortcutFocusReason)
    }

    // While an alert of the editor asks something, its keys are the alert's.
    readonly property bool alertShown: screen.editor.alerts.showSavedAlert || screen.editor.alerts.showSaveError
                                       || screen.editor.alerts.showLoadError || screen.editor.alerts.showOverwriteConfirm
                                       || screen.editor.alerts.showPicturesDropped
    Shortcut {
        sequences: [StandardKey.Save] // qmllint disable unqualified
        enabled: screen.visible && !screen.alertShown
        onActivated: screen.save()
    }
    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: screen.visible && !screen.alertShown && !screen.editor.loading
        onActivated: screen.addQuestionAndFocus()
    }

    // What Tab reaches in the form scrolls into sight.
    Connections {
        target: screen.Window.window
        function onActiveFocusItemChanged() { screen.reveal(screen.Window.window.activeFocusItem) }
    }
    function reveal(item) {
        let inside = item
        while (inside && inside !== form)
            inside = inside.parent
        if (!inside)
            return
        const flick = scroller.contentItem
        const top = item.mapToItem(form, 0, 0).y + form.y
        const margin = 12
        let y = flick.contentY
        if (top - margin < y)
            y = top - margin
        else if (top + item.height + margin > y + flick.height)
            y = Math.min(top - margin, top + item.height + margin - flick.height)
        flick.contentY = Math.max(0, Math.min(y, flick.contentHeight - flick.height))
    }

    // A load has its own bar with Cancel; one spinner is enough.
    BusyIndicator {
        objectName: "busyIndicator"
        visible: screen.editor.busy && !screen.editor.loading
        running: visible
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 16
    }

    Pane {
        objectName: "loadingBar"
        visible: screen.editor.loading
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        Material.elevation: 4
        padding: 8
        RowLayout {
            spacing: 12
            BusyIndicator {
                running: screen.editor.loading
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
            }
            Label { text: qsTr("Loading quiz…") }
            Button {
                objectName: "cancelLoadButton"
                text: qsTr("Cancel")
                flat: true
                onClicked: screen.editor.cancelLoad()
            }
        }
    }

    // One importer for quiz files and clips: the editor knows which one is asked for.
    FilesDialog {
        id: importer
        objectName: "importer"
        several: false
        onChosen: (urls) => screen.editor.handleImport(urls)
        onRejected: screen.editor.importCancelled()
    }

    Connections {
        target: screen.editor
        function onShowImporterChanged() {
            if (!screen.editor.showImporter)
                return
            if (!screen.editor.fileChooserAvailable()) {
                screen.editor.importFailed(qsTr("No file chooser is available on this system."))
                return
            }
            importer.title = screen.editor.importingMedia ? qsTr("Choose Audio or Video") : qsTr("Load Quiz File")
            importer.nameFilters = screen.editor.importerNameFilters()
            const folder = screen.editor.importerFolder()
            if (folder.toString() !== "") // qmllint disable type
                importer.currentFolder = folder
            importer.open()
        }
        function onShowAIChanged() {
            if (screen.editor.showAI)
                assistantSheet.open()
            else
                assistantSheet.close()
        }
    }

    Connections {
        target: screen.editor.share
        function onChanged() {
            if (screen.editor.share.hasShareItem)
                shareSheet.popup(shareButton, 0, shareButton.height)
        }
    }

    AlertDialog {
        objectName: "savedAlert"
        title: qsTr("Quiz Saved")
        message: screen.editor.alerts.savedMessage
        visible: screen.editor.alerts.showSavedAlert
        closePolicy: Popup.NoAutoClose
        Button {
            text: qsTr("OK")
            flat: true
            onClicked: screen.editor.acknowledgeSaved()
        }
        // The rows are made afresh by the save, the field that had the keys with them, and Save is off until
        // the next change: the keys go to the title rather than to the toolbar around them.
        onClosed: Qt.callLater(() => titleField.forceActiveFocus(Qt.TabFocusReason)) // qmllint disable type
    }

    AlertDialog {
        objectName: "saveErrorAlert"
        title: screen.editor.alerts.saveErrorTitle
        message: screen.editor.alerts.saveErrorMessage
        visible: screen.editor.alerts.showSaveError
        onClosed: screen.editor.alerts.showSaveError = false
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }

    AlertDialog {
        objectName: "loadErrorAlert"
        title: qsTr("Couldn't Load File")
        message: screen.editor.alerts.loadErrorMessage
        visible: screen.editor.alerts.showLoadError
        onClosed: screen.editor.alerts.showLoadError = false
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }

    AlertDialog {
        objectName: "replaceConfirm"
        title: qsTr("Replace Current Quiz?")
        message: qsTr("Loading a file will replace the title and questions you're currently editing.")
        visible: screen.editor.alerts.showOverwriteConfirm
        onClosed: if (screen.editor.alerts.showOverwriteConfirm) screen.editor.cancelPendingImport()
        Button {
            text: qsTr("Cancel")
            flat: true
            onClicked: screen.editor.cancelPendingImport()
        }
        Button {
            objectName: "confirmLoadButton"
            text: qsTr("Load File")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            Material.foreground: Material.Red
            onClicked: screen.editor.confirmPendingImport()
        }
    }

    AlertDialog {
        objectName: "picturesDroppedAlert"
        title: qsTr("Save Without Pictures?")
        message: screen.editor.alerts.picturesDroppedMessage
        visible: screen.editor.alerts.showPicturesDropped
        onClosed: screen.editor.cancelSaveWithoutPictures()
        Button {
            objectName: "keepPicturesButton"
            text: qsTr("Cancel")
            flat: true
            onClicked: screen.editor.cancelSaveWithoutPictures()
        }
        Button {
            objectName: "saveWithoutPicturesButton"
            text: qsTr("Save Without Pictures")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            onClicked: screen.editor.confirmSaveWithoutPictures()
        }
    }

    // Quitting with changes not saved asks first, when they can be saved: a quiz not complete yet has no
    // Save to offer.
    MakerQuitSheet {
        id: quitSheet
        hostWindow: screen.Window.window
        holdsWork: screen.editor.hasUnsavedChanges && screen.editor.canSave
        quizName: screen.editor.quizTitle.trim()
        onSaveRequested: {
            if (!screen.editor.saveQuiz()) {
                // Not complete: the save alert says what it lacks, and the application stays.
                screen.editor.explainNotReady()
                saveEnded(false)
            }
        }
    }
    Connections {
        target: screen.editor
        function onSaveEnded(written) { quitSheet.saveEnded(written) }
    }

    ShareSheet {
        id: shareSheet
        objectName: "shareSheet"
        items: screen.editor.share.hasShareItem ? [screen.editor.share.shareItemPath] : []
        onClosed: screen.editor.dismissShare()
    }

    Popup {
        id: assistantSheet
        objectName: "assistantSheet"
        modal: true
        // The keys go into the sheet, and Tab stays in it: without it they stayed on the maker behind.
        focus: true
        Overlay.modal: ModalDim {}
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(720, (parent ? parent.width : 720) - 48)
        height: Math.min(760, (parent ? parent.height : 760) - 48)
        padding: 0
        onClosed: screen.editor.showAI = false

        Loader {
            id: assistantLoader
            anchors.fill: parent
            active: assistantSheet.opened || assistantSheet.visible
            sourceComponent: screen.assistantComponent
            onLoaded: {
                const props = {
                    scannedText: screen.editor.scannedText,
                    isTeacherMode: screen.editor.offers.isTeacherMode,
                    presetQuestions: screen.editor.offers.presetQuestions,
                    editor: screen.editor
                }
                for (const name in props) {
                    if (name in item)
                        item[name] = props[name]
                }
            }
        }
        // The assistant's Done.
        Connections {
            target: assistantLoader.item
            ignoreUnknownSignals: true
            function onFinished() { assistantSheet.close() }
        }
    }
}
