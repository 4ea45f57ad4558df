pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Lumoret+ Quizzes": the sample quizzes that come with the program. A click copies one to the library
// root (never over an existing file) and rescans; the row then shows a green tick and is disabled.
// Opened with open(); each showing starts afresh (empty search, nothing copied yet).
Dialog {
    id: sheet
    objectName: "sampleLibrarySheet"

    required property LumoretViewModel vm

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 460, 460)
    height: Math.min(parent ? parent.height - 48 : 560, 560)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    font.capitalization: Font.MixedCase

    header: SheetHeader {
        title: qsTr("Lumoret+ Quizzes")
        leading: Button {
            objectName: "sampleLibraryClose"
            flat: true
            text: qsTr("Close")
            icon.width: 0
            onClicked: sheet.close()
            contentItem: RowLayout {
                spacing: 4
                SymbolIcon { symbol: "xmark"; size: 18 }
                Label { text: qsTr("Close") }
            }
        }
    }

    contentItem: Loader {
        id: content
        active: sheet.visible
        Component.onCompleted: setSource(Qt.resolvedUrl("SampleLibraryPage.qml"), { sheet: sheet })
    }
}
