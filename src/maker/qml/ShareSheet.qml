import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Maker

// What can be done with a shared or exported file: save a copy, show its folder, copy its path.
Dialog {
    id: sheet

    required property QuizEditorModel editor

    title: "Share"
    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    onClosed: editor.dismissShare()

    component ShareAction: ItemDelegate {
        id: action
        property string symbol
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: 14
            SymbolIcon { symbol: action.symbol; color: action.Material.accent }
            Label { text: action.text; Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 4

        RowLayout {
            Layout.fillWidth: true
            Layout.bottomMargin: 8
            spacing: 12
            SymbolIcon {
                symbol: sheet.editor.shareItemName.endsWith(".pdf") ? "doc.richtext" : "doc"
                size: 32
                color: sheet.Material.accent
            }
            Label {
                objectName: "shareFileName"
                Layout.fillWidth: true
                text: sheet.editor.shareItemName
                wrapMode: Text.WrapAnywhere
                textFormat: Text.PlainText
                font.weight: Font.DemiBold
            }
        }

        ShareAction {
            objectName: "saveCopy"
            text: "Save a Copy…"
            symbol: "square.and.arrow.down"
            onClicked: {
                if (sheet.editor.fileChooserAvailable())
                    copyDialog.open()
                else
                    sheet.editor.copyFailed("No file chooser is available on this system.")
            }
        }
        ShareAction {
            objectName: "showInFolder"
            text: "Show in Folder"
            symbol: "folder.open"
            onClicked: Qt.openUrlExternally(sheet.editor.shareFolderUrl())
        }
        ShareAction {
            objectName: "copyPath"
            text: "Copy Path"
            symbol: "doc.on.doc"
            onClicked: sheet.editor.copySharePath()
        }
    }

    footer: DialogButtonBox {
        Button {
            text: "Done"
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    FileDialog {
        id: copyDialog
        fileMode: FileDialog.SaveFile
        selectedFile: sheet.editor.suggestedCopyUrl()
        onAccepted: if (sheet.editor.saveShareCopy(selectedFile)) sheet.close()
    }
}
