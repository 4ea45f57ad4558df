import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// Everything about projects besides their list: the "New Project" and "Rename Project" alerts, the
// question before a project goes for good, and the project's board over the whole window.
Item {
    id: sheets

    required property LibraryScreenState state

    component NameAlert: Dialog {
        id: alert
        property alias field: nameField
        property string message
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
                visible: alert.message.length > 0
                text: alert.message
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                opacity: 0.7
            }
            TextField {
                id: nameField
                objectName: "projectNameField"
                Layout.fillWidth: true
                placeholderText: qsTr("Project Name")
                selectByMouse: true
                onAccepted: alert.accept()
            }
        }
        onOpened: nameField.forceActiveFocus()
    }

    NameAlert {
        id: newProject
        objectName: "newProjectAlert"
        title: qsTr("New Project")
        message: qsTr("Give your project a name.")
        visible: sheets.state.showNewProjectAlert
        field.text: sheets.state.newProjectName
        field.onTextEdited: sheets.state.newProjectName = field.text
        footer: DialogButtonBox {
            Button { text: qsTr("Cancel"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "createProject"; text: qsTr("Create"); highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: sheets.state.createProject()
        onClosed: sheets.state.showNewProjectAlert = false
    }

    NameAlert {
        id: renameProject
        objectName: "renameProjectAlert"
        title: qsTr("Rename Project")
        visible: sheets.state.renameProjectTarget.length > 0
        field.text: sheets.state.renameProjectName
        field.onTextEdited: sheets.state.renameProjectName = field.text
        footer: DialogButtonBox {
            Button { text: qsTr("Cancel"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole }
            Button { objectName: "renameProject"; text: qsTr("Rename"); highlighted: true; DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole }
        }
        onAccepted: sheets.state.renameProject()
        onClosed: sheets.state.renameProjectTarget = ""
    }

    Popup {
        objectName: "projectBoardCover"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        Overlay.modal: ModalDim {}
        padding: 0
        closePolicy: Popup.CloseOnEscape
        visible: sheets.state.openProject.length > 0
        onClosed: sheets.state.openProject = ""
        background: Rectangle { color: Material.backgroundColor }
        // Lives as long as the sheets: a quiz opened from the board arrives after the board has closed.
        contentItem: ProjectBoard {
            folder: sheets.state.openProject
            onClosed: sheets.state.openProject = ""
            onOpenQuizRequested: path => sheets.state.openInQuiz(path)
            onStudyQuizRequested: path => sheets.state.openInStudy(path)
            onProjectsChanged: sheets.state.projects.projectChanged()
        }
    }

    // A project is deleted for good: one that holds anything goes only once this is answered.
    AlertDialog {
        objectName: "deleteProjectAlert"
        title: qsTr("Delete Project?")
        message: sheets.state.projects.pendingDeleteQuestion
        visible: sheets.state.projects.pendingDeletePath.length > 0
        onRejected: sheets.state.projects.cancelDelete()
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "confirmProjectDelete"
            text: qsTr("Delete")
            flat: true
            Material.foreground: Material.Red
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
            onClicked: sheets.state.projects.confirmDelete()
        }
    }
}
