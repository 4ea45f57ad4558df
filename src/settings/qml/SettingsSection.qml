import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// One section of the settings form: an optional header above a rounded card of rows, an optional footer
// below it.
ColumnLayout {
    id: section

    property string header
    property string footer
    property bool plainCard: false
    default property alias rows: card.data

    spacing: 6
    Layout.fillWidth: true

    Label {
        visible: section.header.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        text: section.header.toUpperCase()
        font.pixelSize: 12
        font.letterSpacing: 0.4
        color: AppTheme.colors(section.Material.theme === Material.Dark).secondaryLabel
        wrapMode: Text.Wrap
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: card.implicitHeight + 16
        radius: 12
        color: section.plainCard ? "transparent"
                                 : AppTheme.colors(section.Material.theme === Material.Dark).sectionBackground
        ColumnLayout {
            id: card
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 8
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 4
        }
    }

    Label {
        visible: section.footer.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: section.footer
        font.pixelSize: 12
        color: AppTheme.colors(section.Material.theme === Material.Dark).secondaryLabel
        wrapMode: Text.Wrap
    }
}
