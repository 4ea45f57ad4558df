pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import QtQuick.Layouts
import Lumoret.Platform
import Lumoret.WebBuilder

// Theme: the 16 presets, the accent swatches with a colour well, and the background and text colours.
ColumnLayout {
    id: panel
    required property WebBuilderState state
    spacing: 14

    SectionLabel { text: qsTr("Presets") }
    ListView {
        objectName: "presetRow"
        Layout.fillWidth: true
        Layout.preferredHeight: 112
        orientation: ListView.Horizontal
        spacing: 12
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: panel.state.choices.presets
        delegate: AbstractButton {
            id: preset
            required property int index
            required property string label
            required property color choiceColor
            required property color choiceColor2
            required property color choiceColor3
            required property bool selected
            width: 88
            height: 110
            Accessible.name: label
            Accessible.role: Accessible.Button
            Accessible.checkable: true
            Accessible.checked: selected
            focusPolicy: Qt.StrongFocus
            onClicked: panel.state.opts.applyTheme(label)
            // Tab to a theme past the row's edge scrolls it in.
            onActiveFocusChanged: if (activeFocus) ListView.view.positionViewAtIndex(index, ListView.Contain)
            FocusMark { controlRadius: 16 }
            contentItem: Column {
                spacing: 6
                Rectangle {
                    width: 88
                    height: 88
                    radius: 16
                    color: "transparent"
                    border.width: preset.selected ? 3 : 1
                    border.color: preset.selected ? AppTheme.accent : Qt.rgba(0.5, 0.5, 0.5, 0.3)
                    Rectangle {
                        anchors.centerIn: parent
                        width: 82
                        height: 82
                        radius: 14
                        color: preset.choiceColor
                        Column {
                            anchors.centerIn: parent
                            spacing: 6
                            Label {
                                anchors.horizontalCenter: parent.horizontalCenter
                                text: "Aa"
                                font.pixelSize: 17
                                font.weight: Font.DemiBold
                                color: preset.choiceColor2
                            }
                            Rectangle { width: 34; height: 8; radius: 4; color: preset.choiceColor3 }
                        }
                    }
                }
                Label {
                    width: 88
                    horizontalAlignment: Text.AlignHCenter
                    text: preset.label
                    textFormat: Text.PlainText
                    font.pixelSize: 12
                }
            }
        }
    }

    SectionLabel { text: qsTr("Accent") }
    Flickable {
        Layout.fillWidth: true
        Layout.preferredHeight: 40
        contentWidth: swatchRow.implicitWidth
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Row {
            id: swatchRow
            spacing: 12
            anchors.verticalCenter: parent.verticalCenter
            Repeater {
                model: panel.state.choices.swatches
                delegate: AbstractButton {
                    id: swatch
                    objectName: "swatch" + index
                    required property int index
                    required property string label
                    required property color choiceColor
                    required property bool selected
                    width: 38
                    height: 38
                    Accessible.name: qsTr("Accent %1").arg(label)
                    Accessible.role: Accessible.Button
                    Accessible.checkable: true
                    Accessible.checked: selected
                    focusPolicy: Qt.StrongFocus
                    onClicked: panel.state.opts.accent = choiceColor
                    background: Rectangle {
                        anchors.centerIn: parent
                        width: 34
                        height: 34
                        radius: 17
                        color: swatch.choiceColor
                        border.width: swatch.selected ? 3 : 0
                        border.color: swatch.Material.foreground
                    }
                    FocusMark { controlRadius: parent.width / 2 }
                }
            }
            WebBuilderColorButton {
                objectName: "accentWell"
                width: 38
                height: 38
                dialogTitle: qsTr("Accent")
                value: panel.state.opts.accent
                onPicked: (value) => panel.state.opts.accent = value
            }
        }
    }

    RowLayout {
        spacing: 24
        Repeater {
            model: [
                { caption: qsTr("Background"), key: "background" },
                { caption: qsTr("Text"), key: "textColor" }
            ]
            delegate: ColumnLayout {
                id: colorEntry
                required property var modelData
                spacing: 6
                WebBuilderColorButton {
                    Layout.alignment: Qt.AlignHCenter
                    dialogTitle: colorEntry.modelData.caption
                    value: panel.state.opts[colorEntry.modelData.key]
                    onPicked: (value) => panel.state.opts[colorEntry.modelData.key] = value
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: colorEntry.modelData.caption
                    font.pixelSize: 11
                }
            }
        }
    }
}
