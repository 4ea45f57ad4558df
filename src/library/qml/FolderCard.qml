import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// A subfolder in the grid: a click opens it; the context menu (right click or long press) renames it
// through the folder alerts or deletes it, asking first when it holds anything.
AbstractButton {
    id: card
    objectName: "folderCard"

    required property string folder
    required property LibraryScreenState library
    required property FolderAlertState folderAlerts
    property bool useGlass: false

    text: LibraryPlaces.folderName(folder)
    padding: 10
    hoverEnabled: true
    font.capitalization: Font.MixedCase

    background: FolderCardBackground {
        useGlass: card.useGlass
        pressed: card.down
        hovered: card.hovered
    }

    contentItem: ColumnLayout {
        spacing: 6
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            color: Qt.alpha(card.Material.foreground, 0.1)
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "folder.fill"
                size: 22
                color: card.Material.foreground
            }
        }
        Label {
            objectName: "cardTitle"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: card.text
            textFormat: Text.PlainText
            font.pixelSize: 14
            maximumLineCount: 1
            elide: Text.ElideRight
        }
    }

    onClicked: card.library.openFolder(card.folder)
    onPressAndHold: menu.popup()

    // Takes the right button whole, so a right click never also counts as a click.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: menu.popup()
    }

    FolderMenu {
        id: menu
        folder: card.folder
        library: card.library
        folderAlerts: card.folderAlerts
    }
}
