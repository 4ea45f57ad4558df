import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// One card of a project board, a delegate of ProjectBoardModel: the kind's tile with its symbol, and the
// caption below. A tap is the card's main action; a right click or a long press shows its menu.
ItemDelegate {
    id: card

    // From the board's model.
    required property string symbol
    required property color tileColor
    required property color symbolColor
    required property string caption
    // The card's menu, made when it is asked for.
    property Component menu: null

    padding: 12
    font.capitalization: Font.MixedCase
    Accessible.name: caption

    function showMenu(x, y) {
        if (!menu)
            return
        const shown = menu.createObject(card) as T.Menu
        shown.closed.connect(shown.destroy)
        shown.popup(card, x, y)
    }

    onPressAndHold: showMenu(width / 2, height / 2)
    // Takes the right button whole, so a right click never also counts as a click.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => card.showMenu(mouse.x, mouse.y)
    }

    background: Rectangle {
        radius: 20
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
    }
    FocusMark { controlRadius: 20 }

    contentItem: ColumnLayout {
        spacing: 8
        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: 70
            radius: 16
            color: card.tileColor
            SymbolIcon {
                anchors.centerIn: parent
                symbol: card.symbol
                size: 26
                color: card.symbolColor
            }
        }
        Label {
            objectName: "boardCardCaption"
            Layout.fillWidth: true
            text: card.caption
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.pixelSize: 14
        }
    }
}
