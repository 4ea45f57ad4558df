import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// The files panel: one folder at a time, several files picked with Ctrl- and Shift-click, a double click
// enters a folder or opens a file. What FilesDialog shows where Qt's own file dialog keeps one file only.
Dialog {
    id: panel
    objectName: "filePickerDialog"

    property var nameFilters: []
    // False: a click picks one file, whatever keys are held.
    property bool several: true
    // The last showing ended with files picked, not a cancel.
    property bool chose: false
    readonly property FilePickerModel picker: files
    signal filesChosen(var urls)

    function openIn(folderUrl) {
        files.folderUrl = folderUrl
        files.refresh()
        chose = false
        open()
    }
    function acceptChosen() {
        const urls = files.selectedUrls()
        if (urls.length === 0)
            return
        chose = true
        close()
        panel.filesChosen(urls)
    }

    FilePickerModel {
        id: files
        nameFilter: filterBox.currentIndex >= 0 && panel.nameFilters.length > 0 ? panel.nameFilters[filterBox.currentIndex] : ""
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(640, (parent ? parent.width : 640) - 48)
    height: Math.min(560, (parent ? parent.height : 560) - 48)
    modal: true
    focus: true
    Overlay.modal: ModalDim {}
    font.capitalization: Font.MixedCase
    padding: 0

    header: ColumnLayout {
        spacing: 4
        Label {
            text: panel.title
            visible: text.length > 0
            textFormat: Text.PlainText
            font.bold: true
            font.pixelSize: 16
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.topMargin: 20
            elide: Text.ElideRight
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            ToolButton {
                objectName: "filePickerUp"
                enabled: files.canGoUp
                contentItem: SymbolIcon { symbol: "chevron.left"; size: 20 }
                Accessible.name: qsTr("Enclosing Folder")
                onClicked: files.goUp()
            }
            Label {
                objectName: "filePickerFolder"
                Layout.fillWidth: true
                text: files.folder
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                opacity: 0.7
            }
        }
    }

    contentItem: ListView {
        id: list
        objectName: "filePickerList"
        clip: true
        focus: true
        model: files
        currentIndex: -1
        ScrollBar.vertical: ScrollBar {}
        Keys.onReturnPressed: panel.acceptChosen()
        Keys.onEnterPressed: panel.acceptChosen()
        delegate: ItemDelegate {
            id: row
            required property int index
            required property string name
            required property bool isFolder
            required property bool selected
            objectName: "filePickerRow_" + row.name
            width: ListView.view.width
            highlighted: row.selected
            leftPadding: 24
            contentItem: RowLayout {
                spacing: 12
                SymbolIcon { symbol: row.isFolder ? "folder" : "doc.text"; size: 20; opacity: 0.7 }
                Label {
                    Layout.fillWidth: true
                    text: row.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                }
            }
            // The modifiers decide what a click picks, so the click is read here.
            MouseArea {
                anchors.fill: parent
                onClicked: (mouse) => {
                    list.currentIndex = row.index
                    if (row.isFolder)
                        files.activate(row.index)
                    else
                        files.select(row.index, panel.several ? mouse.modifiers : 0)
                }
                onDoubleClicked: if (!row.isFolder && !files.activate(row.index)) panel.acceptChosen()
            }
        }
        Label {
            anchors.centerIn: parent
            visible: files.count === 0
            text: qsTr("No files here")
            opacity: 0.6
        }
    }

    footer: RowLayout {
        spacing: 8
        ComboBox {
            id: filterBox
            objectName: "filePickerFilter"
            Layout.leftMargin: 16
            Layout.bottomMargin: 8
            Layout.fillWidth: true
            Layout.maximumWidth: 320
            visible: panel.nameFilters.length > 0
            model: panel.nameFilters.map((filter) => files.filterTitle(filter))
            flat: true
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "filePickerCancel"
            Layout.bottomMargin: 8
            text: qsTr("Cancel")
            flat: true
            onClicked: panel.reject()
        }
        Button {
            objectName: "filePickerOpen"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: qsTr("Open")
            flat: true
            highlighted: true
            enabled: files.selectedCount > 0
            onClicked: panel.acceptChosen()
        }
    }
}
