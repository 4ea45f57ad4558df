import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// A titled group box of the debug screen.
Pane {
    id: group
    property string title
    default property alias content: column.data

    Layout.fillWidth: true
    padding: 14
    Material.elevation: 0
    background: Rectangle {
        radius: 10
        color: AppTheme.colors(group.Material.theme === Material.Dark).groupBackground
    }
    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 6
        Label {
            text: group.title
            visible: text.length > 0
            font.weight: Font.DemiBold
            Layout.bottomMargin: 4
        }
    }
}
