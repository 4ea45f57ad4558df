import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// A project's card in the library grid, a delegate of ProjectListModel: its coloured tile with its
// symbol, its name and how many items it holds. A tap opens the board; a right click or a long press
// shows the project menu. A plain item with texts and one mouse area rather than a control: the grid
// makes a card for every project in sight.
Item {
    id: card
    objectName: "projectCard"

    required property string path
    required property string name
    required property color color
    required property string symbol
    required property string itemCountText
    required property LibraryScreenState state
    // The family the style gives its labels; the grid reads it once for all its cards.
    property string fontFamily: Application.font.family
    readonly property bool down: mouse.pressed && mouse.pressedButtons & Qt.LeftButton
    readonly property bool hovered: mouse.containsMouse

    signal clicked()

    // Sized as the button it was: its content and padding.
    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 16

    // The grid is the one Tab stop and moves among its cards with the arrows: a card of its own in the Tab
    // chain would send Tab through every card made beyond the view.
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.onPressAction: card.clicked()

    onClicked: state.openProjectBoard(path)

    function showMenu(x, y) {
        const shown = projectMenu.createObject(card, {state: card.state, path: card.path, name: card.name}) as T.Menu
        shown.closed.connect(shown.destroy)
        shown.popup(card, x, y)
    }

    Component {
        id: projectMenu
        ProjectMenu {}
    }

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
    }

    // The style's item delegates keep 8 above and below, which these cards were laid out with.
    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 8
        anchors.bottomMargin: 8
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            color: card.color
            Text {
                anchors.centerIn: parent
                text: Symbols.glyph(card.symbol)
                font.family: "Material Icons"
                font.pixelSize: 24
                color: "white"
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Text {
                objectName: "projectName"
                Layout.fillWidth: true
                text: card.name
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.family: card.fontFamily
                font.pixelSize: 14
                font.weight: Font.Medium
                color: card.Material.foreground
            }
            Text {
                objectName: "projectItemCount"
                Layout.fillWidth: true
                text: card.itemCountText
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.family: card.fontFamily
                font.pixelSize: 11
                color: AppTheme.colors(card.Material.theme === Material.Dark).secondaryLabel
            }
        }
    }

    // A right click never also counts as a click on the card.
    MouseArea {
        id: mouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        onClicked: (event) => {
            if (event.button === Qt.RightButton)
                card.showMenu(event.x, event.y)
            else
                card.clicked()
        }
        onPressAndHold: (event) => {
            if (event.button === Qt.LeftButton)
                card.showMenu(card.width / 2, card.height / 2)
        }
    }
}
