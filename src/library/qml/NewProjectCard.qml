import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The grid's first project card: a dashed tile that opens the "New Project" alert.
ItemDelegate {
    id: card
    objectName: "newProjectCard"

    required property LibraryScreenState state

    padding: 10
    font.capitalization: Font.MixedCase
    Accessible.name: qsTr("New Project")
    onClicked: state.openNewProject()

    background: Rectangle {
        radius: 16
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
    }

    contentItem: ColumnLayout {
        spacing: 6
        Item {
            id: tile
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            // A dashed rounded border, drawn inside the tile.
            Shape {
                anchors.fill: parent
                ShapePath {
                    id: dashes
                    strokeColor: card.Material.secondaryTextColor
                    strokeWidth: 1.5
                    strokeStyle: ShapePath.DashLine
                    dashPattern: [5 / 1.5, 5 / 1.5]
                    fillColor: "transparent"
                    readonly property real inset: 0.75
                    readonly property real r: 12
                    readonly property real right: tile.width - inset
                    readonly property real bottom: tile.height - inset
                    startX: inset + r
                    startY: inset
                    PathLine { x: dashes.right - dashes.r; y: dashes.inset }
                    PathArc { x: dashes.right; y: dashes.inset + dashes.r; radiusX: dashes.r; radiusY: dashes.r }
                    PathLine { x: dashes.right; y: dashes.bottom - dashes.r }
                    PathArc { x: dashes.right - dashes.r; y: dashes.bottom; radiusX: dashes.r; radiusY: dashes.r }
                    PathLine { x: dashes.inset + dashes.r; y: dashes.bottom }
                    PathArc { x: dashes.inset; y: dashes.bottom - dashes.r; radiusX: dashes.r; radiusY: dashes.r }
                    PathLine { x: dashes.inset; y: dashes.inset + dashes.r }
                    PathArc { x: dashes.inset + dashes.r; y: dashes.inset; radiusX: dashes.r; radiusY: dashes.r }
                }
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: "plus"
                size: 24
                color: AppTheme.colors(card.Material.theme === Material.Dark).secondaryLabel
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                Layout.fillWidth: true
                text: qsTr("New Project")
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: 14
                color: AppTheme.colors(card.Material.theme === Material.Dark).secondaryLabel
            }
            // As high as a project card's item count, so the cards of a row line up.
            Label {
                text: " "
                font.pixelSize: 11
            }
        }
    }
}
