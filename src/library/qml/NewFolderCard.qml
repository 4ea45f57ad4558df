import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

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
    leftPadding: 8
    rightPadding: 8
    hoverEnabled: true
    font.capitalization: Font.MixedCase

    // A rounded rectangle of radius 12, inset by half the line.
    readonly property real outlineInset: 0.75
    readonly property real outlineRadius: 12

    background: Shape {
        ShapePath {
            strokeWidth: 1.5
            strokeColor: Qt.alpha(card.Material.foreground, card.hovered ? 0.5 : 0.3)
            fillColor: card.down ? Qt.alpha(card.Material.foreground, 0.06) : "transparent"
            strokeStyle: ShapePath.DashLine
            dashPattern: [5 / 1.5, 5 / 1.5]
            startX: card.outlineInset + card.outlineRadius
            startY: card.outlineInset
            PathLine { x: card.width - card.outlineInset - card.outlineRadius; y: card.outlineInset }
            PathArc {
                x: card.width - card.outlineInset; y: card.outlineInset + card.outlineRadius
                radiusX: card.outlineRadius; radiusY: card.outlineRadius
            }
            PathLine { x: card.width - card.outlineInset; y: card.height - card.outlineInset - card.outlineRadius }
            PathArc {
                x: card.width - card.outlineInset - card.outlineRadius; y: card.height - card.outlineInset
                radiusX: card.outlineRadius; radiusY: card.outlineRadius
            }
            PathLine { x: card.outlineInset + card.outlineRadius; y: card.height - card.outlineInset }
            PathArc {
                x: card.outlineInset; y: card.height - card.outlineInset - card.outlineRadius
                radiusX: card.outlineRadius; radiusY: card.outlineRadius
            }
            PathLine { x: card.outlineInset; y: card.outlineInset + card.outlineRadius }
            PathArc {
                x: card.outlineInset + card.outlineRadius; y: card.outlineInset
                radiusX: card.outlineRadius; radiusY: card.outlineRadius
            }
        }
    }

    contentItem: RowLayout {
        spacing: 6
        Item { Layout.fillWidth: true }
        SymbolIcon {
            symbol: "folder.badge.plus"
            size: 16
            color: AppTheme.colors(card.Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            objectName: "cardTitle"
            text: card.text
            font.pixelSize: 14
            color: AppTheme.colors(card.Material.theme === Material.Dark).secondaryLabel
            maximumLineCount: 1
            // A narrow card takes a smaller size before the title is cut.
            Layout.maximumWidth: Math.max(0, card.availableWidth - 16 - 6)
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 11
            elide: Text.ElideRight
        }
        Item { Layout.fillWidth: true }
    }

    onClicked: card.folderAlerts.beginNewFolder()
}
