import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The Add Link form: a title and an address, handed back through added(); the address is kept as typed.
Dialog {
    id: sheet
    objectName: "addLinkSheet"

    // Only asked whether the address may be added.
    required property ProjectBoardModel board
    signal added(string title, string urlText)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 20
    topPadding: 12
    font.capitalization: Font.MixedCase
    // Each opening starts blank.
    onAboutToShow: {
        titleField.clear()
        urlField.clear()
    }
    onOpened: titleField.forceActiveFocus()

    function add() {
        if (!sheet.board.canAddLink(urlField.text))
            return
        sheet.added(titleField.text, urlField.text)
        sheet.close()
    }

    header: SheetHeader {
        title: qsTr("Add Link")
        leading: Button {
            objectName: "addLinkCancel"
            text: qsTr("Cancel")
            flat: true
            onClicked: sheet.close()
        }
        trailing: AccentButton {
            objectName: "addLinkAdd"
            text: qsTr("Add")
            flat: true
            enabled: sheet.board.canAddLink(urlField.text)
            onClicked: sheet.add()
        }
    }

    contentItem: ColumnLayout {
        spacing: 8
        TextField {
            id: titleField
            objectName: "linkTitleField"
            Layout.fillWidth: true
            placeholderText: qsTr("Title")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            selectByMouse: true
            onAccepted: urlField.forceActiveFocus()
        }
        TextField {
            id: urlField
            objectName: "linkUrlField"
            Layout.fillWidth: true
            placeholderText: qsTr("https://...")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            selectByMouse: true
            inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            onAccepted: sheet.add()
        }
    }
}
