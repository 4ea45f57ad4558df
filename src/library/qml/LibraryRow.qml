import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// One row of the library list: a symbol in a tinted tile, a title with an optional subtitle, an optional
// trailing menu button, and a chevron for rows that lead somewhere.
ItemDelegate {
    id: row

    property string symbol
    property color tint: Material.accent
    property string title
    property string subtitle
    property bool chevron: false
    // The row's menu, made when its button is pressed: a long list builds its rows quickly.
    property Component menu: null

    height: 60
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
            Layout.preferredWidth: 36
            Layout.preferredHeight: 36
            radius: 9
            color: Qt.alpha(row.tint, 0.15)
            SymbolIcon {
                anchors.centerIn: parent
                symbol: row.symbol
                size: 20
                color: row.tint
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
                opacity: 0.6
                elide: Text.ElideRight
            }
        }
        ToolButton {
            id: menuButton
            objectName: "rowMenuButton"
            visible: row.menu !== null
            contentItem: SymbolIcon { symbol: "ellipsis"; size: 20; opacity: 0.7 }
            onClicked: {
                const shown = row.menu.createObject(menuButton)
                shown.closed.connect(shown.destroy)
                shown.popup(menuButton, 0, menuButton.height)
            }
        }
        SymbolIcon {
            visible: row.chevron
            symbol: "chevron.right"
            size: 20
            opacity: 0.4
        }
    }
}
