pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Maker
import Lumoret.Platform

// One question of the list: its summary, and in place below it (when expanded) its editor. Every
// field writes straight into the editor's draft.
ColumnLayout {
    id: questionRow

    required property int index
    required property string draftId
    required property string prompt
    required property string type
    required property string typeLabel
    required property int kind
    required property string typedAnswer
    required property string correctAnswer
    required property string wrongAnswers
    required property string explanationAnswer
    required property string blankStart
    required property string blankAnswer
    required property string blankEnd
    required property string htmlReference
    required property string group
    required property string summaryTitle
    required property string groupCaption
    required property string mediaSymbol
    required property bool hasMedia
    required property questionMedia media
    required property string mediaInfo
    required property bool attaching

    property QuizEditorModel editor
    property bool expanded: false
    property bool last: false

    objectName: "questionRow_" + index
    spacing: 0

    function setField(name, value) { editor.questions.setField(index, name, value) }
    // Opens the editor with its first field focused.
    function openAndFocus() {
        expanded = true
        questionEditor.focusFirstField()
    }

    SwipeDelegate {
        id: summary
        objectName: "rowSummary"
        Layout.fillWidth: true
        // Inside the card's border, and the row slides under its own edge rather than over the card's.
        Layout.leftMargin: 1
        Layout.rightMargin: 1
        clip: true
        padding: 0
        topPadding: 4
        bottomPadding: 4
        onClicked: questionRow.expanded = !questionRow.expanded
        // A Tab stop, opened and closed by Return as by Space.
        focusPolicy: Qt.StrongFocus
        Keys.onReturnPressed: questionRow.expanded = !questionRow.expanded
        Keys.onEnterPressed: questionRow.expanded = !questionRow.expanded
        Accessible.name: questionRow.summaryTitle
        background: Rectangle {
            color: summary.pressed ? Qt.rgba(0.5, 0.5, 0.5, 0.16)
                 : summary.hovered ? Qt.rgba(0.5, 0.5, 0.5, 0.08) : "transparent"
            FocusMark { control: summary; outset: -2 }
        }
        // The "…" menu, also from a right click and from the Menu key or Shift+F10 on the row.
        function openMenu(x, y) { rowMenu.popup(summary, x, y) }
        // The keys that open the menu of what has the keyboard: the Menu key and Shift+F10.
        function opensMenu(event) {
            return (event.key === Qt.Key_Menu && event.modifiers === Qt.NoModifier)
                   || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
        }
        Keys.onPressed: (event) => {
            if (summary.opensMenu(event)) {
                summary.openMenu(summary.width / 2, summary.height / 2)
                event.accepted = true
            }
        }
        // Takes the right button whole, so a right click never also counts as a click.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: (mouse) => summary.openMenu(mouse.x, mouse.y)
        }

        // A rounded button clear of the card's corners; the delegate, not a handler, takes its click.
        swipe.right: Item {
            objectName: "rowDelete"
            width: 96
            height: summary.height
            // A deleted row takes this item's parent away before the item itself goes.
            anchors.right: parent ? parent.right : undefined
            SwipeDelegate.onClicked: questionRow.editor.deleteQuestion(questionRow.index)
            Rectangle {
                anchors.fill: parent
                anchors.margins: 5
                radius: 8
                color: parent.SwipeDelegate.pressed ? Qt.darker(Material.color(Material.Red), 1.1)
                                                    : Material.color(Material.Red)
                Label {
                    anchors.centerIn: parent
                    text: qsTr("Delete")
                    color: "white"
                    font.weight: Font.DemiBold
                }
            }
        }

        contentItem: RowLayout {
            spacing: 10

            SymbolIcon {
                symbol: "chevron.right"
                size: 22
                Layout.leftMargin: 10
                color: AppTheme.colors(summary.Material.theme === Material.Dark).secondaryLabel
                rotation: questionRow.expanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: 120 } }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: 4
                Layout.bottomMargin: 4
                spacing: 4

                Label {
                    objectName: "rowTitle"
                    Layout.fillWidth: true
                    text: questionRow.summaryTitle
                    maximumLineCount: 2
                    wrapMode: Text.Wrap
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    font.pixelSize: 15
                }

                RowLayout {
                    spacing: 6
                    Label {
                        objectName: "rowKind"
                        text: questionRow.typeLabel
                        font.pixelSize: 12
                        color: AppTheme.colors(summary.Material.theme === Material.Dark).secondaryLabel
                    }
                    Label {
                        objectName: "rowGroup"
                        visible: questionRow.groupCaption !== ""
                        text: questionRow.groupCaption
                        textFormat: Text.PlainText
                        font.pixelSize: 12
                        color: AppTheme.colors(summary.Material.theme === Material.Dark).secondaryLabel
                    }
                    SymbolIcon {
                        objectName: "rowClip"
                        visible: questionRow.mediaSymbol !== ""
                        symbol: questionRow.mediaSymbol
                        size: 14
                        color: AppTheme.colors(summary.Material.theme === Material.Dark).secondaryLabel
                    }
                }
            }

            ToolButton {
                id: menuButton
                objectName: "rowMenuButton"
                Layout.rightMargin: 4
                contentItem: SymbolIcon { symbol: "ellipsis"; color: AppTheme.colors(summary.Material.theme === Material.Dark).secondaryLabel }
                onClicked: rowMenu.popup(menuButton, 0, menuButton.height)
                FocusMark { outset: 0 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Question actions")

                FittedMenu {
                    id: rowMenu
                    objectName: "questionRowMenu"
                    MenuItem {
                        text: qsTr("Move Up")
                        enabled: questionRow.index > 0
                        onTriggered: questionRow.editor.moveQuestion(questionRow.index, questionRow.index - 1)
                    }
                    MenuItem {
                        text: qsTr("Move Down")
                        enabled: questionRow.index < questionRow.editor.questionCount - 1
                        onTriggered: questionRow.editor.moveQuestion(questionRow.index, questionRow.index + 1)
                    }
                    MenuSeparator {}
                    MenuItem {
                        text: qsTr("Delete")
                        Material.foreground: Material.Red
                        onTriggered: questionRow.editor.deleteQuestion(questionRow.index)
                    }
                }
            }
        }
    }

    QuestionEditor {
        id: questionEditor
        objectName: "questionEditor"
        visible: questionRow.expanded
        row: questionRow
        Layout.fillWidth: true
        Layout.leftMargin: 44
        Layout.rightMargin: 16
        Layout.bottomMargin: 14
    }

    Rectangle {
        visible: !questionRow.last
        Layout.fillWidth: true
        Layout.leftMargin: 44
        Layout.rightMargin: 1
        implicitHeight: 1
        color: questionRow.Material.dividerColor
    }
}
