import QtQuick
import QtQuick.Controls.Material
import Lumoret.Library

// "Archive": opens the library's Archive folder (made when missing).
SpecialCard {
    id: card
    objectName: "archiveCard"
    required property LibraryScreenState library

    text: qsTr("Archive")
    symbol: "archivebox.fill"
    symbolColor: Material.foreground
    onClicked: card.library.openArchive()
}
