pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// A project's row in the library list, a delegate of ProjectListModel: its tile, name and item count and
// a chevron. A tap opens the board; the menu button, a right click or a long press shows the project menu;
// swiping the row to the left offers "Delete", which asks first when the project holds anything.
SwipeDelegate {
    id: row
    objectName: "projectListRow"

    required property string path
    required property string name
    required property color color
    required property string symbol
    required property string itemCountText
    required property LibraryScreenState state

    height: 76
    leftPadding: 16
    rightPadding: 8
    font.capitalization: Font.MixedCase
    Accessible.name: name

    onClicked: {
        if (swipe.position === 0)
            state.openProjectBoard(path)
        else
            swipe.close()
    }
    onPressAndHold: showMenu(width / 2, height / 2)
    // Takes the right button whole, so a right click never also counts as a click.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => row.showMenu(mouse.x, mouse.y)
    }

    function showMenu(x, y) {
        const shown = projectMenu.createObject(row, {state: row.state, path: row.path, name: row.name}) as T.Menu
        shown.closed.connect(shown.destroy)
        shown.popup(row, x, y)
    }

    Component {
        id: projectMenu
        ProjectMenu {}
    }

    swipe.right: Rectangle {
        width: 96
        height: row.height
        anchors.right: parent.right
        color: Material.color(Material.Red)
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 2
            SymbolIcon { Layout.alignment: Qt.AlignHCenter; symbol: "trash.fill"; size: 20; color: "white" }
            Label { text: qsTr("Delete"); color: "white"; font.pixelSize: 12 }
        }
        TapHandler {
            onTapped: {
                row.swipe.close()
                row.state.projects.requestDelete(row.path)
            }
        }
    }

    background: Rectangle {
        color: row.down ? Qt.alpha(row.Material.foreground, 0.10)
                        : row.hovered ? Qt.alpha(row.Material.foreground, 0.05) : row.Material.backgroundColor
        radius: 8
    }

    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            radius: 12
            color: row.color
            SymbolIcon {
                anchors.centerIn: parent
                symbol: row.symbol
                size: 26
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "projectName"
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
            Label {
                objectName: "projectItemCount"
                Layout.fillWidth: true
                text: row.itemCountText
                font.pixelSize: 12
                color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
            }
        }
        ToolButton {
            id: menuButton
            objectName: "projectMenuButton"
            Accessible.name: qsTr("Project Menu")
            contentItem: SymbolIcon { symbol: "ellipsis"; size: 20; opacity: 0.7 }
            onClicked: row.showMenu(menuButton.x, menuButton.y + menuButton.height)
        }
        SymbolIcon {
            symbol: "chevron.right"
            size: 20
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
    }
}
