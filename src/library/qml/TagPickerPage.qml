pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The tags to pick for a file, made by TagPickerSheet each time it shows.
ColumnLayout {
    id: page
    required property TagPickerSheet sheet

    readonly property TagPickerModel picker: TagPickerModel {
        objectName: "tagPickerModel"
        file: page.sheet.file
        onChanged: page.sheet.changed()
        onDismissRequested: page.sheet.close()
    }
    spacing: 0

    Label {
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.bottomMargin: 4
        visible: page.sheet.fileTitle.length > 0
        text: page.sheet.fileTitle
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        opacity: 0.65
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 8
        text: qsTr("Tags")
        font.pixelSize: 12
        font.weight: Font.DemiBold
        opacity: 0.65
    }
    Label {
        objectName: "noTagsText"
        Layout.fillWidth: true
        Layout.margins: 16
        visible: page.picker.empty
        text: qsTr("No tags yet. Create one below.")
        opacity: 0.65
        wrapMode: Text.Wrap
    }
    ListView {
        objectName: "tagPickerList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        visible: !page.picker.empty
        clip: true
        model: page.picker
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: tagRow
            required property int index
            required property string name
            required property string color
            required property var model
            objectName: "tagPickerRow"
            width: ListView.view.width
            onClicked: page.picker.toggle(tagRow.index)
            contentItem: RowLayout {
                spacing: 10
                Rectangle {
                    implicitWidth: 14
                    implicitHeight: 14
                    radius: 7
                    color: tagRow.color
                }
                Label {
                    Layout.fillWidth: true
                    text: tagRow.name
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                }
                SymbolIcon {
                    visible: tagRow.model.checked
                    symbol: "checkmark"
                    size: 18
                    color: AppTheme.readableTint(tagRow.Material.accent, tagRow.Material.theme === Material.Dark)
                }
            }
        }
    }
    Item { Layout.fillHeight: true; visible: page.picker.empty }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        visible: page.picker.error.length > 0
        text: page.picker.error
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Material.color(Material.Red)
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 8
        text: qsTr("New Tag")
        font.pixelSize: 12
        font.weight: Font.DemiBold
        opacity: 0.65
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.topMargin: 4
        // Return adds nothing: only the button does.
        TextField {
            objectName: "newTagField"
            Layout.fillWidth: true
            placeholderText: qsTr("Tag name")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            text: page.picker.newTagName
            focus: true
            onTextEdited: page.picker.newTagName = text
            // Return adds a name typed, as "Add" does, and the field empties for the next one;
            // Return in the empty field is "Done", the page.sheet's default.
            Keys.onReturnPressed: returnPressed()
            Keys.onEnterPressed: returnPressed()
            function returnPressed() {
                if (page.picker.canAdd)
                    page.picker.add()
                else
                    page.picker.done()
            }
        }
        Button {
            objectName: "addTagButton"
            text: qsTr("Add")
            enabled: page.picker.canAdd
            onClicked: page.picker.add()
        }
    }
}
