pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// A quiz card's or row's menu, made by LibraryTab on its first opening; its entries come from the state.
FittedMenu {
    id: menu
    objectName: "entryMenu"

    required property LibraryScreenState state
    property string entryPath
    property var entries: []

    Instantiator {
        model: menu.entries
        delegate: MenuItem {
            required property var modelData
            objectName: "menuEntry_" + modelData.action
            text: MenuText.escaped(modelData.title)
            Material.foreground: modelData.destructive ? Material.color(Material.Red) : undefined
            onTriggered: menu.state.runFileAction(modelData.action, menu.entryPath)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
