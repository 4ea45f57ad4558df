import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The preview of one board file, shown inside the application: a picture, the start of a text file, or
// the file's name. Nothing here starts another program unless the user presses
// "Open with Default Application".
Dialog {
    id: sheet
    objectName: "filePreview"

    required property ProjectBoardModel board

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: parent ? parent.width - 32 : 640
    height: parent ? parent.height - 32 : 480
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    visible: board.preview.path.length > 0
    onClosed: board.closePreview()
    font.capitalization: Font.MixedCase

    header: SheetHeader {
        title: sheet.board.preview.title
        leading: Button {
            objectName: "previewDone"
            text: qsTr("Done")
            flat: true
            onClicked: sheet.close()
        }
    }

    contentItem: Item {
        clip: true

        Image {
            id: picture
            objectName: "previewImage"
            anchors.fill: parent
            anchors.margins: 12
            visible: sheet.board.preview.showsImage
            source: visible ? sheet.board.preview.url : ""
            // A photo of many megapixels is drawn at screen size, not decoded whole.
            sourceSize.width: 2048
            sourceSize.height: 2048
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            autoTransform: true
        }

        ScrollView {
            anchors.fill: parent
            visible: sheet.board.preview.showsText
            TextArea {
                objectName: "previewText"
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.Wrap
                textFormat: TextEdit.PlainText
                font.family: "monospace"
                text: parent.visible ? sheet.board.preview.text : ""
                background: null
            }
        }

        // No picture or text to show (a PDF, a document, a folder, a picture that does not decode).
        ColumnLayout {
            objectName: "previewPlaceholder"
            anchors.centerIn: parent
            width: Math.min(parent.width - 48, 420)
            spacing: 12
            visible: sheet.board.preview.showsImage
                     ? picture.status === Image.Error
                     : !sheet.board.preview.showsText
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: sheet.board.preview.symbol
                size: 56
                color: AppTheme.colors(sheet.Material.theme === Material.Dark).secondaryLabel
            }
            Label {
                Layout.fillWidth: true
                text: sheet.board.preview.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                font.pixelSize: 17
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("No preview available.")
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                color: AppTheme.colors(sheet.Material.theme === Material.Dark).secondaryLabel
            }
        }
    }

    footer: ColumnLayout {
        spacing: 0
        Label {
            Layout.fillWidth: true
            Layout.margins: 8
            visible: sheet.board.preview.truncated && sheet.board.preview.showsText
            text: qsTr("Only the beginning of this file is shown.")
            horizontalAlignment: Text.AlignHCenter
            color: AppTheme.colors(sheet.Material.theme === Material.Dark).secondaryLabel
            font.pixelSize: 12
        }
        Button {
            objectName: "openWithDefaultApplication"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            text: qsTr("Open with Default Application")
            flat: true
            icon.width: 0
            onClicked: sheet.board.openPreviewWithDefaultApplication()
        }
    }
}
