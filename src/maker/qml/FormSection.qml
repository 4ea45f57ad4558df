import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// One group of the form: a small header, a card holding the rows, an optional note below.
ColumnLayout {
    id: section

    property string header
    property string footer
    property bool plain: false // no card: the rows stand on the page
    default property alias rows: body.data

    spacing: 6

    Label {
        visible: section.header !== ""
        text: section.header
        Layout.leftMargin: 16
        font.pixelSize: 12
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: AppTheme.colors(section.Material.theme === Material.Dark).secondaryLabel
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: body.implicitHeight
        radius: 10
        color: section.plain ? "transparent"
             : AppTheme.colors(section.Material.theme === Material.Dark).formSectionBackground
        border.width: section.plain ? 0 : 1
        border.color: section.Material.dividerColor

        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }

    Label {
        visible: section.footer !== ""
        text: section.footer
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.colors(section.Material.theme === Material.Dark).secondaryLabel
    }
}
