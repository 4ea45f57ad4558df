import QtQuick
import QtQuick.Controls.Material
import Lumoret.Library

// The list's "Archive" row: opens the library's Archive folder.
SpecialRow {
    id: row
    objectName: "archiveRow"
    required property LibraryScreenState library

    text: qsTr("Archive")
    symbol: "archivebox.fill"
    symbolColor: Material.foreground
    onClicked: row.library.openArchive()
}
