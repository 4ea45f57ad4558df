pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import Lumoret.Platform
import Lumoret.Library

// A subfolder's row in the library list, made by LibraryList: a click opens it; the menu button, a right
// click or a long press shows the folder's menu.
LibraryRow {
    id: row
    objectName: "folderRow"

    required property string path
    required property LibraryScreenState library
    required property FolderAlertState folderAlerts

    symbol: "folder.fill"
    tint: AppTheme.folderTint
    chevron: true
    menu: folderMenu
    menuProperties: ({ folder: row.path, library: row.library, folderAlerts: row.folderAlerts })
    onClicked: row.library.openFolder(row.path)
    onPressAndHold: row.showFolderMenu(width / 2, height / 2)
    function showFolderMenu(x, y) {
        const shown = folderMenu.createObject(row, row.menuProperties) as T.Menu
        shown.closed.connect(shown.destroy)
        shown.popup(row, x, y)
    }
    // Takes the right button whole, so a right click never also counts as a click.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => row.showFolderMenu(mouse.x, mouse.y)
    }
    Component {
        id: folderMenu
        FolderMenu {}
    }
}
