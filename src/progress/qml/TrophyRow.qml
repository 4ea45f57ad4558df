import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// One earned trophy: the coloured badge, the title and the subtitle.
RowLayout {
    id: row
    required property string title
    required property string subtitle
    required property color trophyColor

    spacing: 16
    Layout.fillWidth: true
    Layout.leftMargin: 12
    Layout.rightMargin: 12
    Layout.topMargin: 6
    Layout.bottomMargin: 6

    Rectangle {
        implicitWidth: 60
        implicitHeight: 60
        radius: 16
        color: row.trophyColor
        SymbolIcon { anchors.centerIn: parent; symbol: "trophy.fill"; size: 28; color: "white" }
    }
    ColumnLayout {
        spacing: 4
        Layout.fillWidth: true
        Label {
            text: row.title
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.weight: Font.DemiBold
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
        Label {
            text: row.subtitle
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            wrapMode: Text.WordWrap
            Layout.fillWidth: true
        }
    }
}
