pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Edit Tags": the tags of one quiz file. Ticks are a working copy that only "Done" stores; closing the
// sheet any other way keeps the file's tags as they were. "Add" stores a new tag at once and ticks it.
Dialog {
    id: sheet
    objectName: "tagPickerSheet"

    // The file whose tags are edited; the sheet is shown while it is set. Each showing starts afresh.
    required property string file
    property string fileTitle
    // The file's tags were stored: the presenter rescans the library.
    signal changed()
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    height: Math.min(parent ? parent.height - 48 : 520, 520)
    modal: true
    Overlay.modal: ModalDim {}
    // The new tag's field has the keys as the sheet shows.
    focus: true
    padding: 0
    visible: file.length > 0
    onClosed: dismissed()
    font.capitalization: Font.MixedCase

    header: SheetHeader {
        title: qsTr("Edit Tags")
        trailing: Button {
            objectName: "tagPickerDone"
            text: qsTr("Done")
            flat: true
            onClicked: (content.item as TagPickerPage)?.picker.done()
        }
    }

    contentItem: Loader {
        id: content
        active: sheet.visible
        focus: true
        Component.onCompleted: setSource(Qt.resolvedUrl("TagPickerPage.qml"), { sheet: sheet })
    }
}
