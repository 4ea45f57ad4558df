pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// A quiz file's colours, symbol and tags, picked in place under its card or row. Every tap stores at
// once; the marks follow the store.
ColumnLayout {
    id: panel
    objectName: "customisePanel"

    required property string file
    required property QuizTags tags
    // "Edit Tags": the tag picker for the file.
    signal editTagsRequested()

    spacing: 8

    component Caption: Label {
        font.pixelSize: 11
        opacity: 0.6
    }
    component ChoiceRow: ListView {
        id: choices
        property string file
        property int choice
        // The symbol choices rather than colour swatches.
        property bool symbols: false
        Layout.fillWidth: true
        Layout.preferredHeight: 36
        orientation: ListView.Horizontal
        spacing: 10
        leftMargin: 2
        rightMargin: 2
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: CardChoiceModel { id: choiceModel; file: choices.file; choice: choices.choice }
        delegate: AbstractButton {
            id: cell
            required property int index
            required property color color
            required property string symbolName
            required property bool marked
            readonly property bool isSymbol: choices.symbols
            objectName: isSymbol ? "symbolCell" : "colorSwatch"
            width: isSymbol ? 36 : 28
            height: isSymbol ? 36 : 28
            y: (choices.height - height) / 2
            background: Rectangle {
                radius: width / 2
                color: cell.isSymbol ? (cell.marked ? Qt.alpha(cell.Material.accent, 0.25)
                                                    : Qt.alpha(cell.Material.foreground, 0.12))
                                     : cell.color
                border.width: !cell.isSymbol && cell.marked ? 2 : 0
                border.color: cell.Material.foreground
            }
            contentItem: SymbolIcon {
                visible: cell.isSymbol
                symbol: cell.symbolName
                size: 20
            }
            onClicked: choiceModel.choose(cell.index)
        }
    }

    Caption { text: qsTr("Color") }
    ChoiceRow { objectName: "firstColorRow"; file: panel.file; choice: CardChoiceModel.Choice.FirstColor }
    Caption { text: qsTr("Secondary Color") }
    ChoiceRow { objectName: "secondColorRow"; file: panel.file; choice: CardChoiceModel.Choice.SecondColor }
    Caption { text: qsTr("Symbol") }
    ChoiceRow { objectName: "symbolRow"; file: panel.file; choice: CardChoiceModel.Choice.Symbol; symbols: true }
    RowLayout {
        Layout.fillWidth: true
        Caption { text: qsTr("Tags") }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "editTagsButton"
            flat: true
            font.pixelSize: 11
            font.capitalization: Font.MixedCase
            text: qsTr("Edit Tags")
            onClicked: panel.editTagsRequested()
        }
    }
    Caption {
        visible: panel.tags.all.length === 0
        text: qsTr("No tags yet. Add one from a file's \"Edit Tags\" menu.")
    }
    ListView {
        id: chips
        visible: panel.tags.all.length > 0
        Layout.fillWidth: true
        Layout.preferredHeight: 30
        orientation: ListView.Horizontal
        spacing: 8
        clip: true
        // Follows the store, so a tag ticked in "Edit Tags" shows here as soon as it is stored.
        model: FileTagsModel { file: panel.file }
        // Drawn as the filter bar's chips are: the tag's colour, solid once the file carries it.
        delegate: AbstractButton {
            id: chip
            required property string tagId
            required property string name
            required property string color
            required property real fillOpacity
            required property string textColor
            required property var model
            // The button's own "checked" is not the model's.
            readonly property bool selected: chip.model.checked
            objectName: "tagChip"
            // Read by assistive tools; the chip draws the name itself.
            text: chip.name
            height: 30
            padding: 0
            contentItem: TagChip {
                name: chip.name
                tagColor: chip.color
                fillOpacity: chip.fillOpacity
                textColor: chip.textColor
            }
            onClicked: panel.tags.toggle(panel.file, chip.tagId)
        }
    }
}
