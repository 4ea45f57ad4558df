import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Lumoret.Core
import Lumoret.Library

// The grid's "New Folder" card: a dashed outline (glass needs a newer system); a click starts the
// "New Folder" alert with an empty name.
AbstractButton {
    id: card
    objectName: "newFolderCard"

    required property FolderAlertState folderAlerts
    property bool useGlass: false

    text: qsTr("New Folder")
    topPadding: 10
    bottomPadding: 10
    hoverEnabled: true
    font.capitalization: Font.MixedCase

    background: Shape {
        ShapePath {
            id: outline
            strokeWidth: 1.5
            strokeColor: Qt.alpha(card.Material.foreground, card.hovered ? 0.5 : 0.3)
            fillColor: card.down ? Qt.alpha(card.Material.foreground, 0.06) : "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [5 / 1.5, 5 / 1.5]
            // A rounded rectangle of radius 12, inset by half the line.
            readonly property real r: 12
            readonly property real l: 0.75
            readonly property real t: 0.75
            readonly property real rr: card.width - 0.75
            readonly property real b: card.height - 0.75
            startX: outline.l + outline.r; startY: outline.t
            PathLine { x: outline.rr - outline.r; y: outline.t }
            PathArc { x: outline.rr; y: outline.t + outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.rr; y: outline.b - outline.r }
            PathArc { x: outline.rr - outline.r; y: outline.b; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.l + outline.r; y: outline.b }
            PathArc { x: outline.l; y: outline.b - outline.r; radiusX: outline.r; radiusY: outline.r }
            PathLine { x: outline.l; y: outline.t + outline.r }
            PathArc { x: outline.l + outline.r; y: outline.t; radiusX: outline.r; radiusY: outline.r }
        }
    }

    contentItem: RowLayout {
        spacing: 6
        Item { Layout.fillWidth: true }
        SymbolIcon {
            symbol: "folder.badge.plus"
            size: 16
            color: card.Material.secondaryTextColor
        }
        Label {
            text: card.text
            font.pixelSize: 14
            color: card.Material.secondaryTextColor
            maximumLineCount: 1
        }
        Item { Layout.fillWidth: true }
    }

    onClicked: card.folderAlerts.beginNewFolder()
}
