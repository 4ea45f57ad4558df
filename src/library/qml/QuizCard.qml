import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// A quiz file's card in the library grid: a tile in its two colours with its symbol and pin mark, then
// its name, extension and tag chips. A plain item with one mouse area rather than a control: the grid
// makes a card for every quiz that scrolls or is searched into sight, and a control's deferred parts
// cost each one that much more.
Item {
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
    readonly property real padding: 10
    readonly property real leftPadding: padding
    readonly property real availableWidth: Math.max(0, width - 2 * padding)
    readonly property bool down: mouse.pressed && mouse.pressedButtons & Qt.LeftButton
    readonly property bool hovered: mouse.containsMouse

    signal clicked()
    // Right click or press and hold: the card's menu at that point.
    signal menuRequested(real x, real y)

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.onPressAction: card.clicked()

    Rectangle {
        anchors.fill: parent
        radius: 16
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
        border.width: card.current ? 2 : 0
        border.color: card.Material.accent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: card.padding
        anchors.rightMargin: card.padding
        // The style's item delegates keep 8 above and below, which these cards were laid out with.
        anchors.topMargin: 8
        anchors.bottomMargin: 8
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
            Loader {
                active: card.pinned
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                sourceComponent: SymbolIcon {
                    objectName: "cardPin"
                    symbol: "pin.fill"
                    size: 12
                    color: "white"
                }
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

    // A right click never also counts as a click on the card.
    MouseArea {
        id: mouse
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        hoverEnabled: true
        onClicked: (event) => {
            if (event.button === Qt.RightButton)
                card.menuRequested(event.x, event.y)
            else
                card.clicked()
        }
        onPressAndHold: (event) => {
            if (event.button === Qt.LeftButton)
                card.menuRequested(card.width / 2, card.height / 2)
        }
    }
}
