// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// Everything about projects besides their list: the "New Project" and "Rename Project" alerts, the
// question before a project goes for good, and the project's board over the whole window.
Item {
    id: sheets

    required property LibraryScreenState state

    // "New Project" and "Rename Project", each showing with the model the opening call made.
    LazySheet {
        id: alert
        sourceComponent: Dialog {
            id: nameAlert
            objectName: "projectNameAlert"
            property ProjectNameAlertModel model: null
            // A refused name keeps the alert open with its reason.
            function submit() {
                if (model && !model.submit())
                    return
                close()
            }
            title: model ? model.title : ""
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(parent ? parent.width - 48 : 360, 360)
            modal: true
            Overlay.modal: ModalDim {}
            font.capitalization: Font.MixedCase
            ColumnLayout {
                width: parent.width
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: nameAlert.model ? nameAlert.model.message : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    opacity: 0.7
                }
                TextField {
                    id: nameField
                    objectName: "projectNameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Project Name")
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    selectByMouse: true
                    text: nameAlert.model ? nameAlert.model.name : ""
                    onTextEdited: if (nameAlert.model) nameAlert.model.name = text
                    onAccepted: nameAlert.submit()
                }
                Label {
                    objectName: "projectNameError"
                    Layout.fillWidth: true
                    visible: text.length > 0
                    text: nameAlert.model ? nameAlert.model.errorMessage : ""
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: AppTheme.colors(nameAlert.Material.theme === Material.Dark).error
                }
            }
            footer: DialogButtonBox {
                // The style draws the buttons in the bare accent, lost on a light or a dark one.
                Material.foreground: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                Button { text: qsTr("Cancel"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable type
                AccentButton {
                    objectName: "submitProjectName"
                    text: nameAlert.model ? nameAlert.model.submitTitle : ""
                    DialogButtonBox.buttonRole: DialogButtonBox.ActionRole // qmllint disable type
                    onClicked: nameAlert.submit()
                }
            }
            onOpened: nameField.forceActiveFocus()
            onClosed: {
                if (model)
                    model.dismiss()
                model = null
            }
        }
    }
    Connections {
        target: sheets.state
        function onProjectNameAlertOpened(opened) {
            const shown = alert.sheet()
            shown.model = opened
            shown.open()
        }
        function onSheetRequested(sheet, file) {
            if (sheet === LibraryScreenState.ProjectBoard) {
                const cover = boardCover.sheet()
                cover.folder = file
                cover.open()
            }
        }
    }

    LazySheet {
        id: boardCover
        sourceComponent: Popup {
            id: cover
            objectName: "projectBoardCover"
            property string folder
            parent: Overlay.overlay
            x: 0
            y: 0
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            modal: true
            Overlay.modal: ModalDim {}
            padding: 0
            closePolicy: Popup.CloseOnEscape
            onClosed: folder = ""
            background: Rectangle { color: Material.backgroundColor }
            // Lives as long as the sheets: a quiz opened from the board arrives after the board has closed.
            contentItem: ProjectBoard {
                folder: cover.folder
                onClosed: cover.close()
                onOpenQuizRequested: path => sheets.state.openInQuiz(path)
                onStudyQuizRequested: path => sheets.state.openInStudy(path)
                onProjectsChanged: sheets.state.projects.projectChanged()
            }
        }
    }

    // A project is deleted for good: one that holds anything goes only once this is answered.
    LazySheet {
        wanted: sheets.state.projects.pendingDeletePath.length > 0
        sourceComponent: AlertDialog {
            objectName: "deleteProjectAlert"
            title: qsTr("Delete Project?")
            message: sheets.state.projects.pendingDeleteQuestion
            visible: sheets.state.projects.pendingDeletePath.length > 0
            onRejected: sheets.state.projects.cancelDelete()
            Button {
                text: qsTr("Cancel")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "confirmProjectDelete"
                text: qsTr("Delete")
                flat: true
                AlertButton.effect: AlertButton.Destroys
                Material.foreground: Material.Red
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
                onClicked: sheets.state.projects.confirmDelete()
            }
        }
    }
}
