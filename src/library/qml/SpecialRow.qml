import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// The list row of an action or a place: a 60 by 60 tile with the symbol, the title over an optional
// subtitle, and a chevron. The whole row takes the click.
ItemDelegate {
    id: row

    property string symbol
    property string subtitle
    property color gradientFrom: "transparent"
    property color gradientTo: "transparent"
    property color tileColor: Qt.alpha(Material.foreground, 0.1)
    property color symbolColor: "white"
    readonly property Gradient tileGradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: row.gradientFrom }
        GradientStop { position: 1; color: row.gradientTo }
    }
    property real tileRadius: 12

    topPadding: 6
    bottomPadding: 6
    leftPadding: 16
    rightPadding: 16
    font.capitalization: Font.MixedCase

    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            Layout.preferredWidth: 60
            Layout.preferredHeight: 60
            radius: row.tileRadius
            color: row.tileColor
            gradient: row.gradientFrom.a > 0 ? row.tileGradient : null
            SymbolIcon {
                anchors.centerIn: parent
                symbol: row.symbol
                size: 28
                color: row.symbolColor
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 4
            Label {
                objectName: "rowTitle"
                Layout.fillWidth: true
                text: row.text
                textFormat: Text.PlainText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            Label {
                objectName: "rowSubtitle"
                Layout.fillWidth: true
                visible: row.subtitle.length > 0
                text: row.subtitle
                textFormat: Text.PlainText
                font.pixelSize: 12
                color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
                elide: Text.ElideRight
            }
        }
        SymbolIcon {
            symbol: "chevron.right"
            size: 20
            color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
        }
    }
}
