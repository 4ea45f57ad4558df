import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// One row of the library list: a symbol in a tinted tile (or, for a quiz, a tile or circle filled with
// its two colours), a title with an optional subtitle and tag chips, an optional trailing menu button,
// and a chevron for rows that lead somewhere.
ItemDelegate {
    id: row

    property string symbol
    property color tint: Material.accent
    property string title
    property string subtitle
    property bool chevron: false
    // A quiz's own look: filled from tint to secondTint, white symbol; round in the circle design.
    property bool filled: false
    property color secondTint: tint
    property bool circle: false
    // The tile's side: quiz rows draw it at 60, or as a 22 circle in the circle design.
    property real tileSize: 36
    property bool pinned: false
    property var tags: []
    // The row's menu, made when its button is pressed: a long list builds its rows quickly.
    property Component menu: null
    // What the menu is made with: its required properties.
    property var menuProperties: ({})

    height: Math.max(60, tileSize + 12) + (tags.length > 0 ? 10 : 0)
    leftPadding: 16
    rightPadding: 8
    font.capitalization: Font.MixedCase

    background: Rectangle {
        color: row.down ? Qt.alpha(row.Material.foreground, 0.10)
                        : row.hovered ? Qt.alpha(row.Material.foreground, 0.05) : "transparent"
        radius: 8
    }

    contentItem: RowLayout {
        spacing: 14
        Rectangle {
            Layout.preferredWidth: row.tileSize
            Layout.preferredHeight: row.tileSize
            radius: row.circle ? row.tileSize / 2 : row.tileSize / 4
            gradient: Gradient {
                GradientStop { position: 0; color: row.filled ? row.tint : Qt.alpha(row.tint, 0.15) }
                GradientStop { position: 1; color: row.filled ? row.secondTint : Qt.alpha(row.tint, 0.15) }
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: row.symbol
                size: row.circle ? 12 : row.tileSize * 0.5
                color: row.filled ? AppTheme.textOn(Qt.tint(row.tint, Qt.alpha(row.secondTint, 0.5)))
                                  : AppTheme.readableTint(row.tint, row.Material.theme === Material.Dark)
            }
            SymbolIcon {
                objectName: "rowPin"
                visible: row.pinned
                anchors.top: parent.top
                anchors.right: parent.right
                symbol: "pin.fill"
                size: 10
                color: AppTheme.textOn(row.filled ? row.tint : row.Material.background)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                Layout.fillWidth: true
                objectName: "rowTitle"
                text: row.title
                textFormat: Text.PlainText
                font.pixelSize: 15
                font.weight: Font.Medium
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                objectName: "rowSubtitle"
                text: row.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
                elide: Text.ElideRight
            }
            TagChipRow { tags: row.tags }
        }
        ToolButton {
            id: menuButton
            objectName: "rowMenuButton"
            visible: row.menu !== null
            contentItem: SymbolIcon { symbol: "ellipsis"; size: 20; opacity: 0.7 }
            onClicked: {
                const shown = row.menu.createObject(menuButton, row.menuProperties)
                shown.closed.connect(shown.destroy)
                shown.popup(menuButton, 0, menuButton.height)
            }
        }
        SymbolIcon {
            visible: row.chevron
            symbol: "chevron.right"
            size: 20
            color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
        }
    }
}
