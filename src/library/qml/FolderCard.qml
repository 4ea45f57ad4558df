import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// A subfolder in the grid: a click opens it; the context menu (right click or long press) renames it
// through the folder alerts or deletes it, asking first when it holds anything. A plain item whose menu is
// made on first opening: the grid makes a card for every folder in sight, most of which never open a menu.
Item {
    id: card
    objectName: "folderCard"

    required property string folder
    required property LibraryScreenState library
    required property FolderAlertState folderAlerts
    property bool useGlass: false
    // The family the style gives its labels; the grid reads it once for all its cards.
    property string fontFamily: Application.font.family
    readonly property string text: LibraryPlaces.folderName(folder)
    readonly property bool down: mouse.pressed && mouse.pressedButtons & Qt.LeftButton
    readonly property bool hovered: mouse.containsMouse

    signal clicked()

    // Sized as the button it was: its content and padding.
    implicitWidth: content.implicitWidth + 20
    implicitHeight: content.implicitHeight + 20

    // The grid is the one Tab stop and moves among its cards with the arrows: a card of its own in the Tab
    // chain would send Tab through every card made beyond the view.
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: card.clicked()

    onClicked: card.library.openFolder(card.folder)

    // At the mouse pointer.
    function showMenu() {
        const shown = folderMenu.createObject(card, {folder: card.folder, library: card.library,
                                                     folderAlerts: card.folderAlerts}) as T.Menu
        shown.closed.connect(shown.destroy)
        shown.popup()
    }

    Component {
        id: folderMenu
        FolderMenu {}
    }

    FolderCardBackground {
        anchors.fill: parent
        useGlass: card.useGlass
        pressed: card.down
        hovered: card.hovered
    }

    ColumnLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 10
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            color: Qt.alpha(card.Material.foreground, 0.1)
            Text {
                anchors.centerIn: parent
                text: Symbols.glyph("folder.fill")
                font.family: "Material Icons"
                font.pixelSize: 22
                color: card.Material.foreground
                verticalAlignment: Text.AlignVCenter
                horizontalAlignment: Text.AlignHCenter
            }
        }
        Text {
            objectName: "cardTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.text
            textFormat: Text.PlainText
            font.family: card.fontFamily
            font.pixelSize: 14
            color: card.Material.foreground
            maximumLineCount: 1
            elide: Text.ElideRight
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
                card.showMenu()
            else
                card.clicked()
        }
        onPressAndHold: (event) => {
            if (event.button === Qt.LeftButton)
                card.showMenu()
        }
    }
}
