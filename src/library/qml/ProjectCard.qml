import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// A project's card in the library grid, a delegate of ProjectListModel: its coloured tile with its
// symbol, its name and how many items it holds. A tap opens the board; a right click or a long press
// shows the project menu.
ItemDelegate {
    id: card
    objectName: "projectCard"

    required property string path
    required property string name
    required property color color
    required property string symbol
    required property string itemCountText
    required property LibraryScreenState state

    padding: 10
    font.capitalization: Font.MixedCase
    Accessible.name: name

    onClicked: state.openProjectBoard(path)
    onPressAndHold: showMenu(width / 2, height / 2)
    // Takes the right button whole, so a right click never also counts as a click.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => card.showMenu(mouse.x, mouse.y)
    }

    function showMenu(x, y) {
        const shown = projectMenu.createObject(card, {state: card.state, path: card.path, name: card.name})
        shown.closed.connect(shown.destroy)
        shown.popup(card, x, y)
    }

    Component {
        id: projectMenu
        ProjectMenu {}
    }

    background: Rectangle {
        radius: 16
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
        border.width: card.visualFocus ? 2 : 0
        border.color: card.Material.accent
    }

    contentItem: ColumnLayout {
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            color: card.color
            SymbolIcon {
                anchors.centerIn: parent
                symbol: card.symbol
                size: 24
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "projectName"
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: 14
                font.weight: Font.Medium
            }
            Label {
                objectName: "projectItemCount"
                Layout.fillWidth: true
                text: card.itemCountText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 11
                color: card.Material.secondaryTextColor
            }
        }
    }
}
