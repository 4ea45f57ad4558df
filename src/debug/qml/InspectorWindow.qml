pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform
import Lumoret.Debug

// The runtime inspection explorer: the live object tree of the application's windows and the
// properties of the object picked.
ApplicationWindow {
    id: window
    objectName: "inspectorWindow"

    width: 900
    height: 640
    visible: true
    title: qsTr("Object Explorer")
    Material.accent: AppTheme.accent
    font.capitalization: Font.MixedCase

    property int picked: -1
    readonly property var pickedProperties: { inspector.rows; return picked >= 0 ? inspector.properties(picked) : [] }

    ObjectInspector { id: inspector }
    Component.onCompleted: inspector.refresh()

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            TextField {
                Layout.preferredWidth: 280
                placeholderText: qsTr("Filter by class or name")
                placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                onTextEdited: { window.picked = -1; inspector.filter = text }
            }
            Label {
                objectName: "objectCount"
                text: inspector.countText
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
            Item { Layout.fillWidth: true }
            Button {
                text: qsTr("Refresh")
                flat: true
                onClicked: { window.picked = -1; inspector.refresh() }
            }
        }
    }

    SplitView {
        anchors.fill: parent
        ListView {
            id: tree
            SplitView.preferredWidth: window.width * 0.55
            clip: true
            model: inspector.rows
            ScrollBar.vertical: ScrollBar {}
            delegate: ItemDelegate {
                id: objectRow
                required property var modelData
                required property int index
                width: ListView.view.width
                height: 30
                highlighted: window.picked === index
                leftPadding: 12 + modelData.depth * 14
                text: modelData.className + (modelData.objectName.length > 0 ? "  “" + modelData.objectName + "”" : "")
                font.pixelSize: 13
                contentItem: Label {
                    text: objectRow.text
                    textFormat: Text.PlainText
                    font: objectRow.font
                    elide: Text.ElideRight
                    verticalAlignment: Text.AlignVCenter
                }
                onClicked: window.picked = index
            }
        }
        ListView {
            clip: true
            model: window.pickedProperties
            ScrollBar.vertical: ScrollBar {}
            delegate: RowLayout {
                id: propertyRow
                required property var modelData
                width: ListView.view.width
                spacing: 8
                Label { text: propertyRow.modelData.name; textFormat: Text.PlainText; font.pixelSize: 13; font.weight: Font.DemiBold; Layout.preferredWidth: 160; Layout.leftMargin: 12; elide: Text.ElideRight }
                Label { text: propertyRow.modelData.value; textFormat: Text.PlainText; font.pixelSize: 13; opacity: 0.75; Layout.fillWidth: true; elide: Text.ElideRight }
            }
            Label {
                anchors.centerIn: parent
                visible: window.picked < 0
                text: qsTr("Pick an object to see its properties.")
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
        }
    }
}
