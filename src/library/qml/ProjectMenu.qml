import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Library

// A project's menu on its card and its row: colour, symbol, name, and the delete that asks first when the
// project holds anything.
FittedMenu {
    id: menu

    required property LibraryScreenState state
    required property string path
    // The name shown on the card or row: the rename field starts from it.
    required property string name

    MenuItem {
        objectName: "changeProjectColor"
        text: qsTr("Change Color")
        onTriggered: menu.state.projects.cycleColor(menu.path)
    }
    MenuItem {
        objectName: "changeProjectSymbol"
        text: qsTr("Change Symbol")
        onTriggered: menu.state.projects.cycleSymbol(menu.path)
    }
    MenuItem {
        objectName: "renameProjectEntry"
        text: qsTr("Rename")
        onTriggered: menu.state.openRenameProject(menu.path)
    }
    MenuSeparator {}
    MenuItem {
        objectName: "deleteProjectEntry"
        text: qsTr("Delete Project")
        Material.foreground: Material.Red
        onTriggered: menu.state.projects.requestDelete(menu.path)
    }
}
