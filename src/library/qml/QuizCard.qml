pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Platform

// A quiz file's card in the library grid: a tile in its two colours with its symbol and pin mark, then
// its name, extension and tag chips. Plain items only (texts rather than labels, one mouse area, the chips
// made only for a tagged quiz): the grid makes a card for every quiz that scrolls or is searched into
// sight, and each control or label costs its style's attached objects and deferred parts.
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
    // The family the style gives its labels; the grid reads it once for all its cards.
    property string fontFamily: Application.font.family
    readonly property real padding: 10
    readonly property real leftPadding: padding
    readonly property real availableWidth: Math.max(0, width - 2 * padding)
    readonly property bool down: mouse.pressed && mouse.pressedButtons & Qt.LeftButton
    readonly property bool hovered: mouse.containsMouse
    // The column's width in whole pixels, as a layout gives its items.
    readonly property real columnWidth: Math.round(availableWidth)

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

    // Placed by hand where column layouts put them, without a layout's objects and passes in every card: the
    // tile, then the texts and chips one under another. The style's item delegates keep 8 above and below,
    // which these cards were laid out with.
    Rectangle {
        objectName: "cardTile"
        x: card.padding
        y: 8
        width: card.columnWidth
        height: 60
        radius: 12
        gradient: Gradient {
            GradientStop { position: 0; color: card.firstColor }
            GradientStop { position: 1; color: card.secondColor }
        }
        Text {
            anchors.centerIn: parent
            text: Symbols.glyph(card.symbolName)
            font.family: "Material Icons"
            font.pixelSize: 26
            // Black or white by the tile's colours where the symbol sits, half way down its gradient.
            color: AppTheme.textOn(Qt.tint(card.firstColor, Qt.alpha(card.secondColor, 0.5)))
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignHCenter
        }
        Loader {
            active: card.pinned
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 4
            Component.onCompleted: setSource("qrc:/Lumoret/Core/SymbolIcon.qml", {
                objectName: "cardPin", symbol: "pin.fill", size: 12, color: Qt.binding(() => AppTheme.textOn(card.firstColor))
            })
        }
    }
    Text {
        id: titleText
        objectName: "cardTitle"
        x: card.padding
        y: 8 + 60 + 6
        width: card.columnWidth
        text: card.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font.family: card.fontFamily
        font.pixelSize: 13
        color: card.Material.foreground
        // Two lines: names that share their start ("Unit 3 Cells", "Unit 3 Atoms") stay apart.
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        maximumLineCount: 2
        elide: Text.ElideRight
    }
    Text {
        id: extensionText
        x: card.padding
        y: titleText.y + titleText.height + 1
        width: card.columnWidth
        text: card.extension
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font.family: card.fontFamily
        font.pixelSize: 10
        color: AppTheme.colors(card.Material.theme === Material.Dark).secondaryLabel
        elide: Text.ElideRight
    }
    Loader {
        active: card.tags.length > 0
        // A layout's cell would widen it to whole pixels.
        width: Math.min(card.columnWidth, Math.ceil(implicitWidth))
        x: card.padding + Math.round((card.columnWidth - width) / 2)
        y: extensionText.y + extensionText.height + 1
        Component.onCompleted: setSource(Qt.resolvedUrl("TagChipRow.qml"), {
            objectName: "cardTags", tags: Qt.binding(() => card.tags), chipMaximumWidth: 70,
            availableWidth: Qt.binding(() => card.availableWidth)
        })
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
