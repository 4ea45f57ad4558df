import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// One quiz or question-kind row: the name, then "67% · 3 tries".
RowLayout {
    required property string name
    required property string detail

    Layout.fillWidth: true
    Layout.leftMargin: 12
    Layout.rightMargin: 12
    Layout.preferredHeight: 40
    spacing: 12

    Label {
        text: parent.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        Layout.fillWidth: true
    }
    Label {
        text: parent.detail
        textFormat: Text.PlainText
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }
}
