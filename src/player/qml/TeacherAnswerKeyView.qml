pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// The teacher's answer key: every question with its answer, export as a text file, and Done.
// The presenter fills `key` (title and questions, e.g. key.loadFrom(viewModel)) and handles done().
Page {
    id: root

    property AnswerKey key: AnswerKey {}
    signal done()
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase

    Material.accent: AppTheme.accent

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                id: exportButton
                objectName: "exportAnswerKey"
                contentItem: SymbolIcon { symbol: "square.and.arrow.up"; size: 22; color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) }
                onClicked: {
                    if (root.key.exportAnswerKey())
                        shareMenu.popup(exportButton, 0, exportButton.height)
                    else
                        exportFailed.open()
                }
            }
            Label {
                objectName: "answerKeyTitle"
                text: root.key.title
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "answerKeyDone"
                text: qsTr("Done")
                onClicked: root.done()
            }
        }
    }

    ListView {
        id: rows
        objectName: "answerKeyRows"
        anchors.fill: parent
        clip: true
        model: root.key.rows
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: row
            required property int number
            required property string question
            required property string answer
            required property bool isCode
            required property string graderLogic
            width: rows.width
            hoverEnabled: false
            topPadding: 12
            bottomPadding: 12
            leftPadding: 24
            rightPadding: 24
            contentItem: ColumnLayout {
                spacing: 6
                Label {
                    text: row.number + ". " + row.question
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                    font.bold: true
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: row.answer
                    textFormat: Text.PlainText
                    color: AppTheme.colors(root.Material.theme === Material.Dark).correct
                    font.family: row.isCode ? "monospace" : font.family
                    font.pixelSize: row.isCode ? 13 : 15
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ColumnLayout {
                    visible: row.graderLogic !== ""
                    spacing: 4
                    Layout.fillWidth: true
                    property bool expanded: false
                    Button {
                        flat: true
                        padding: 0
                        font.pixelSize: 12
                        text: (parent.expanded ? "▾ " : "▸ ") + qsTr("Grader logic")
                        onClicked: parent.expanded = !parent.expanded
                    }
                    Label {
                        visible: parent.expanded
                        text: row.graderLogic
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        opacity: 0.7
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }
            }
        }
    }

    ShareSheet {
        id: shareMenu
        objectName: "answerKeyShare"
        items: root.key.exportPath !== "" ? [root.key.exportPath] : []
    }

    AlertDialog {
        id: exportFailed
        objectName: "exportFailedDialog"
        title: qsTr("Export Failed")
        message: root.key.exportError
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
