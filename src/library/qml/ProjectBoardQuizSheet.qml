pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The Add Quiz sheet: the library's quiz files by name; choosing one hands it back and closes the sheet,
// one quiz per opening.
Dialog {
    id: sheet
    objectName: "addQuizSheet"

    required property QuizPickListModel picks
    signal chosen(string path)

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    height: Math.min(parent ? parent.height - 48 : 520, 520)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    font.capitalization: Font.MixedCase

    header: SheetHeader {
        title: qsTr("Add Quiz")
        leading: Button {
            objectName: "addQuizCancel"
            text: qsTr("Cancel")
            flat: true
            onClicked: sheet.close()
        }
    }

    contentItem: Item {
        ListView {
            id: list
            objectName: "quizPickList"
            anchors.fill: parent
            clip: true
            visible: count > 0
            model: sheet.picks
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: row
                required property string path
                required property string title
                objectName: "quizPickRow"
                width: ListView.view.width
                text: MenuText.escaped(title)
                contentItem: RowLayout {
                    spacing: 12
                    SymbolIcon {
                        symbol: "graduationcap.fill"
                        size: 20
                        color: AppTheme.readableTint(row.Material.accent, row.Material.theme === Material.Dark)
                    }
                    Label {
                        Layout.fillWidth: true
                        text: row.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                }
                onClicked: {
                    sheet.chosen(row.path)
                    sheet.close()
                }
            }
        }
        Label {
            objectName: "quizPickEmpty"
            anchors.fill: parent
            anchors.margins: 16
            visible: list.count === 0
            text: sheet.picks.emptyText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: AppTheme.colors(sheet.Material.theme === Material.Dark).secondaryLabel
        }
    }
}
