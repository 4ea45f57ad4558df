import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// A quiz file's card in the library grid: a tile in its two colours with its symbol and pin mark, then
// its name, extension and tag chips.
ItemDelegate {
    id: card

    property string title
    property string extension
    property color firstColor
    property color secondColor
    property string symbolName
    property bool pinned: false
    property var tags: []
    // The keyboard's place in the grid.
    property bool current: false

    // Right click or press and hold: the card's menu at that point.
    signal menuRequested(real x, real y)

    padding: 10
    font.capitalization: Font.MixedCase

    background: Rectangle {
        radius: 16
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
        border.width: card.current ? 2 : 0
        border.color: card.Material.accent
    }

    contentItem: ColumnLayout {
        spacing: 6
        Rectangle {
            objectName: "cardTile"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            gradient: Gradient {
                GradientStop { position: 0; color: card.firstColor }
                GradientStop { position: 1; color: card.secondColor }
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: card.symbolName
                size: 26
                color: "white"
            }
            SymbolIcon {
                objectName: "cardPin"
                visible: card.pinned
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                symbol: "pin.fill"
                size: 12
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 13
                // Two lines: names that share their start ("Unit 3 Cells", "Unit 3 Atoms") stay apart.
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                text: card.extension
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 10
                opacity: 0.6
                elide: Text.ElideRight
            }
            TagChipRow {
                objectName: "cardTags"
                Layout.alignment: Qt.AlignHCenter
                tags: card.tags
                chipMaximumWidth: 70
                availableWidth: card.availableWidth
            }
        }
        Item { Layout.fillHeight: true }
    }

    // Takes the right button whole, so a right click never also counts as a click on the card.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => card.menuRequested(mouse.x, mouse.y)
    }
    onPressAndHold: card.menuRequested(width / 2, height / 2)
}
