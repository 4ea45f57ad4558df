import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// A grouped list section: a header above rounded rows, and an optional footer item.
ColumnLayout {
    id: section
    property string title
    default property alias rows: box.data
    property alias footer: footerSlot.data
    // Off when nothing is listed: no empty box under the header.
    property bool hasRows: true

    spacing: 6
    Layout.fillWidth: true

    Label {
        text: section.title
        textFormat: Text.PlainText
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        leftPadding: 16
        Layout.fillWidth: true
        elide: Text.ElideRight
    }
    Pane {
        visible: section.hasRows
        Layout.fillWidth: true
        padding: 4
        Material.elevation: 0
        background: Rectangle {
            radius: 10
            color: AppTheme.colors(section.Material.theme === Material.Dark).sectionBackground
        }
        ColumnLayout {
            id: box
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
        }
    }
    Item {
        id: footerSlot
        Layout.fillWidth: true
        Layout.leftMargin: 16
        implicitHeight: childrenRect.height
    }
}
