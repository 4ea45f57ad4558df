pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// The files panel: one folder at a time, several files picked with Ctrl- and Shift-click, a double click
// enters a folder or opens a file. What FilesDialog shows where Qt's own file dialog keeps one file only.
// By keys: the arrows move along the rows (Shift extends the pick, Ctrl adds or drops), Space picks, Return
// enters a folder or opens, Backspace goes up, Ctrl+L or a typed "/" or "~" shows the path entry.
Dialog {
    id: panel
    objectName: "filePickerDialog"

    property var nameFilters: []
    // False: a click picks one file, whatever keys are held.
    property bool several: true
    // Folders only: the panel chooses the folder it shows (a click on a folder enters it), as a folder
    // dialog does; its button reads "Choose".
    property bool chooseFolder: false
    // The last showing ended with files picked, not a cancel.
    property bool chose: false
    readonly property FilePickerModel picker: files
    signal filesChosen(var urls)

    function openIn(folderUrl) {
        files.folderUrl = folderUrl
        files.refresh()
        chose = false
        pathEntry.visible = false
        open()
        list.forceActiveFocus()
    }
    // Ctrl+L shows the folder's path selected, so what is typed replaces it; a typed "/" or "~" begins one.
    function showPathEntry(typed, selected) {
        pathField.text = typed
        pathEntry.visible = true
        pathField.forceActiveFocus()
        pathField.cursorPosition = typed.length
        if (selected)
            pathField.selectAll()
    }
    function hidePathEntry() {
        pathEntry.visible = false
        list.forceActiveFocus()
    }
    function goToTyped() {
        if (files.goTo(pathField.text)) {
            panel.acceptChosen()
        } else if (files.pathError.length === 0) {
            hidePathEntry()
        }
    }
    // Return on a row: a folder is entered; else the picked files open, or the row's file alone. Choosing
    // a folder, no row is current until an arrow moves to one: Return then chooses the folder shown.
    function openCurrent() {
        const row = list.currentIndex
        if (files.isFolder(row)) {
            files.activate(row)
            return
        }
        if (files.selectedCount === 0 && row >= 0)
            files.activate(row)
        panel.acceptChosen()
    }
    // The keys of the rows, taken by the list and by its current row (a button, which would take Space).
    function rowKey(event) {
        if (event.key === Qt.Key_Down || event.key === Qt.Key_Up) {
            panel.moveBy(event.key === Qt.Key_Down ? 1 : -1, event.modifiers)
        } else if (event.key === Qt.Key_Space && list.currentIndex >= 0) {
            files.select(list.currentIndex, panel.several ? event.modifiers & Qt.ControlModifier : 0)
        } else if (event.key === Qt.Key_Backspace) {
            files.goUp()
        } else if (event.key === Qt.Key_L && (event.modifiers & Qt.ControlModifier)) {
            panel.showPathEntry(files.folder.endsWith("/") ? files.folder : files.folder + "/", true)
        } else if ((event.text === "/" || event.text === "~") && !(event.modifiers & Qt.ControlModifier)) {
            panel.showPathEntry(event.text, false)
        } else {
            return
        }
        event.accepted = true
    }
    function moveBy(step, modifiers) {
        if (files.count === 0)
            return
        const row = Math.max(0, Math.min(files.count - 1, list.currentIndex + step))
        list.currentIndex = row
        list.positionViewAtIndex(row, ListView.Contain)
        if (!panel.several || !(modifiers & (Qt.ShiftModifier | Qt.ControlModifier))) {
            // As file managers do: moving picks the file moved to, alone.
            if (files.isFolder(row))
                files.clearSelection()
            else
                files.select(row, 0)
        } else if (modifiers & Qt.ShiftModifier) {
            files.select(row, modifiers & (Qt.ShiftModifier | Qt.ControlModifier))
        } else {
            // Ctrl: the file moved to is added to the pick, or dropped from it.
            files.select(row, Qt.ControlModifier)
        }
    }
    function acceptChosen() {
        const urls = chooseFolder ? [files.folderUrl] : files.selectedUrls()
        if (urls.length === 0)
            return
        chose = true
        close()
        panel.filesChosen(urls)
    }

    FilePickerModel {
        id: files
        foldersOnly: panel.chooseFolder
        nameFilter: filterBox.currentIndex >= 0 && panel.nameFilters.length > 0 ? panel.nameFilters[filterBox.currentIndex] : ""
        // A new folder starts at its first row, so the keys have a row to move from.
        onFolderChanged: list.currentIndex = -1
        onCountChanged: {
            if (list.currentIndex >= count || (list.currentIndex < 0 && !panel.chooseFolder))
                list.currentIndex = count > 0 && !panel.chooseFolder ? 0 : -1
        }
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
        ColumnLayout {
            id: pathEntry
            objectName: "filePickerPathEntry"
            visible: false
            spacing: 2
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            TextField {
                id: pathField
                objectName: "filePickerPathField"
                Layout.fillWidth: true
                placeholderText: qsTr("Go to folder or file")
                placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                Accessible.name: qsTr("Path")
                selectByMouse: true
                Keys.onReturnPressed: panel.goToTyped()
                Keys.onEnterPressed: panel.goToTyped()
                // Escape leaves the entry, not the panel.
                Keys.onEscapePressed: panel.hidePathEntry()
            }
            Label {
                objectName: "filePickerPathError"
                Layout.fillWidth: true
                visible: text.length > 0
                text: files.pathError
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: panel.Material.color(Material.Red)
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
        keyNavigationEnabled: false
        Keys.onReturnPressed: panel.openCurrent()
        Keys.onEnterPressed: panel.openCurrent()
        Keys.onPressed: (event) => panel.rowKey(event)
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
            Keys.onPressed: (event) => panel.rowKey(event)
            // The row the keys are on, marked while the list has them.
            Rectangle {
                objectName: "filePickerFocusMark"
                anchors.fill: parent
                anchors.margins: 2
                visible: row.ListView.isCurrentItem && list.activeFocus
                color: "transparent"
                border.width: 2
                border.color: AppTheme.accent
                radius: 4
            }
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
                    list.forceActiveFocus()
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
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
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
            // The style's entries draw the chosen one in the bare accent.
            delegate: MenuItem {
                required property int index
                required property string modelData
                width: ListView.view.width
                text: modelData
                highlighted: filterBox.highlightedIndex === index
                hoverEnabled: filterBox.hoverEnabled
                Material.foreground: filterBox.currentIndex === index
                                     ? AppTheme.readableTint(ListView.view.contentItem.Material.accent, ListView.view.contentItem.Material.theme === Material.Dark)
                                     : ListView.view.contentItem.Material.foreground
            }
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "filePickerCancel"
            Layout.bottomMargin: 8
            text: qsTr("Cancel")
            flat: true
            onClicked: panel.reject()
        }
        AccentButton {
            objectName: "filePickerOpen"
            Layout.rightMargin: 16
            Layout.bottomMargin: 8
            text: panel.chooseFolder ? qsTr("Choose") : qsTr("Open")
            flat: true
            enabled: panel.chooseFolder ? files.folder.length > 0 : files.selectedCount > 0
            onClicked: panel.acceptChosen()
        }
    }
}
