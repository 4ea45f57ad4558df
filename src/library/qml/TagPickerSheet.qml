// Its Loader's component reaches this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Edit Tags": the tags of one quiz file. Ticks are a working copy that only "Done" stores; closing the
// sheet any other way keeps the file's tags as they were. "Add" stores a new tag at once and ticks it.
Dialog {
    id: sheet
    objectName: "tagPickerSheet"

    // The file whose tags are edited; the sheet is shown while it is set. Each showing starts afresh.
    required property string file
    property string fileTitle
    // The file's tags were stored: the presenter rescans the library.
    signal changed()
    signal dismissed()

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    height: Math.min(parent ? parent.height - 48 : 520, 520)
    modal: true
    Overlay.modal: ModalDim {}
    // The new tag's field has the keys as the sheet shows.
    focus: true
    padding: 0
    visible: file.length > 0
    onClosed: dismissed()
    font.capitalization: Font.MixedCase

    header: SheetHeader {
        title: qsTr("Edit Tags")
        trailing: Button {
            objectName: "tagPickerDone"
            text: qsTr("Done")
            flat: true
            onClicked: if (content.item) content.item.picker.done() // qmllint disable type
        }
    }

    contentItem: Loader {
        id: content
        active: sheet.visible
        focus: true
        sourceComponent: ColumnLayout {
            id: page
            readonly property TagPickerModel picker: TagPickerModel {
                objectName: "tagPickerModel"
                file: sheet.file
                onChanged: sheet.changed()
                onDismissRequested: sheet.close()
            }
            spacing: 0

            Label {
                Layout.fillWidth: true
                Layout.margins: 16
                Layout.bottomMargin: 4
                visible: sheet.fileTitle.length > 0
                text: sheet.fileTitle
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
                    // Return in the empty field is "Done", the sheet's default.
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
    }
}
