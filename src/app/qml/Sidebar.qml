pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform

// The main window's list of sections; the library mode decides which are there.
Pane {
    id: sidebar
    objectName: "sidebar"

    required property MacRootView rootView

    // The keys to the row of the section shown, marked as Tab marks it.
    function takeKeys() {
        for (let i = 0; i < sections.count; ++i) {
            const row = sections.itemAt(i)
            if (row && row.selected) {
                row.forceActiveFocus(Qt.TabFocusReason)
                return
            }
        }
    }

    padding: 0
    Material.background: Qt.alpha(Material.foreground, 0.035)

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 10
        spacing: 2

        Label {
            text: "Lumoret"
            font.pixelSize: 22
            font.weight: Font.Bold
            Layout.leftMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 12
        }

        Repeater {
            id: sections
            objectName: "sectionRepeater"
            model: sidebar.rootView.visibleSections
            // Tab reaches each row; the arrows move between rows, Return or Space opens the section.
            delegate: ItemDelegate {
                id: row
                required property string section
                required property string title
                required property string systemImage
                required property int index
                readonly property bool selected: sidebar.rootView.selection === row.section
                                                 || (sidebar.rootView.selection === "" && row.section === "home")
                objectName: "section_" + row.section
                Layout.fillWidth: true
                implicitHeight: 40
                leftPadding: 12
                highlighted: selected
                // Checked as well: the selected row is the chosen one, and its ring is drawn in the text's colour.
                checked: selected
                onClicked: sidebar.rootView.selection = row.section
                // Tab only: a click leaves the keys where they were (the grid of the section it opens).
                focusPolicy: Qt.TabFocus
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                Keys.onUpPressed: row.moveKeys(-1)
                Keys.onDownPressed: row.moveKeys(1)
                function moveKeys(step) {
                    const next = sections.itemAt(index + step)
                    if (next)
                        next.forceActiveFocus(Qt.TabFocusReason)
                }

                // The selected row is filled with the accent and its text takes black or white by the
                // accent's luminance, so any accent the user picks reads.
                readonly property color textColor: selected ? AppTheme.textOn(sidebar.Material.accent)
                                                            : sidebar.Material.foreground
                background: Rectangle {
                    objectName: "sectionBackground"
                    radius: 8
                    color: row.selected ? sidebar.Material.accent
                         : row.hovered ? Qt.alpha(sidebar.Material.foreground, 0.06) : "transparent"
                    border.width: row.visualFocus ? 2 : 0
                    // On the accent fill the ring is drawn in the text's colour.
                    border.color: row.selected ? row.textColor
                                : AppTheme.readableTint(sidebar.Material.accent, sidebar.Material.theme === Material.Dark, 3)
                }
                contentItem: RowLayout {
                    spacing: 12
                    SymbolIcon {
                        Layout.preferredWidth: 24
                        symbol: row.systemImage
                        size: 20
                        color: row.textColor
                        opacity: row.selected ? 1 : 0.7
                    }
                    Label {
                        objectName: "sectionTitle"
                        Layout.fillWidth: true
                        text: row.title
                        font.pixelSize: 15
                        font.weight: row.selected ? Font.DemiBold : Font.Normal
                        color: row.textColor
                        elide: Text.ElideRight
                    }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }
}
