pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "New Project" and "Rename Project", made by ProjectSheets and shown with the model the opening call made.
Dialog {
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
