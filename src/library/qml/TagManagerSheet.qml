pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Manage Tags": every change (new tag, rename, colour, delete) is stored at once and announced with
// changed(); "Done" only closes the sheet.
Dialog {
    id: sheet
    objectName: "tagManagerSheet"

    // Opened with open(); each showing reads the tags afresh.
    signal changed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 440, 440)
    height: Math.min(parent ? parent.height - 48 : 560, 560)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    font.capitalization: Font.MixedCase

    header: SheetHeader {
        title: qsTr("Manage Tags")
        trailing: Button {
            objectName: "tagManagerDone"
            text: qsTr("Done")
            flat: true
            onClicked: (content.item as TagManagerPage)?.manager.done()
        }
    }

    contentItem: Loader {
        id: content
        active: sheet.visible
        Component.onCompleted: setSource(Qt.resolvedUrl("TagManagerPage.qml"), { sheet: sheet })
    }
}
