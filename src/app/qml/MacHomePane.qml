pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform

// The Home section: the quiz files opened lately, newest first, each reopened with one click. It asks
// the root view for the panels and for opening; it knows nothing of windows itself.
Page {
    id: pane
    objectName: "homePane"

    signal openQuiz()
    signal chooseFolder()
    signal openRecent(string id)

    // Relative dates ("5 minutes ago") move on by themselves, and are read again as the pane comes back:
    // the timer stops while another section is shown.
    property int clockTick: 0
    Timer { interval: 60000; running: pane.visible; repeat: true; onTriggered: pane.clockTick++ }
    onVisibleChanged: if (visible) clockTick++

    readonly property var recents: MacRecentQuizzes.items

    component ErrorBanner: Pane {
        id: banner
        property string message
        Layout.fillWidth: true
        Layout.margins: 16
        Layout.bottomMargin: 0
        visible: message.length > 0
        padding: 12
        background: Rectangle {
            radius: 8
            color: Qt.alpha(pane.Material.color(Material.Red), 0.10)
            border.color: Qt.alpha(pane.Material.color(Material.Red), 0.35)
        }
        RowLayout {
            anchors.fill: parent
            spacing: 12
            SymbolIcon { symbol: "exclamationmark.triangle"; size: 22; color: pane.Material.color(Material.Red) }
            Label {
                objectName: "errorBannerText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: banner.message
            }
        }
    }

    header: ToolBar {
        Material.background: pane.Material.backgroundColor
        Material.foreground: pane.Material.foreground
        Material.elevation: 0
        height: 56

        RowLayout {
            id: toolbarRow
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 8
            spacing: 2

            // In a narrow window the less used buttons move into a menu; "Open Quiz…" always stays.
            readonly property bool roomy: width >= recentTitle.implicitWidth + 24 + clearButton.implicitWidth
                                          + showButton.implicitWidth + chooseButton.implicitWidth
                                          + openButton.implicitWidth + 4 * spacing

            Label {
                id: recentTitle
                text: qsTr("Recent")
                font.pixelSize: 22
                font.weight: Font.DemiBold
                Layout.fillWidth: true
                elide: Text.ElideRight
            }
            ToolbarButton {
                id: clearButton
                objectName: "clearButton"
                visible: toolbarRow.roomy && pane.recents.length > 0
                text: qsTr("Clear")
                symbol: "trash"
                onClicked: MacRecentQuizzes.clear()
            }
            ToolbarButton {
                id: showButton
                objectName: "showInFileManagerButton"
                visible: toolbarRow.roomy
                text: qsTr("Show in File Manager")
                symbol: "folder"
                onClicked: LibraryFolder.showQuizzesInFinder()
            }
            ToolbarButton {
                id: chooseButton
                objectName: "chooseFolderButton"
                visible: toolbarRow.roomy
                text: qsTr("Choose Quiz Folder…")
                symbol: "folder.badge.gearshape"
                onClicked: pane.chooseFolder()
            }
            ToolButton {
                id: moreButton
                objectName: "homeMoreButton"
                visible: !toolbarRow.roomy
                contentItem: SymbolIcon { symbol: "ellipsis"; size: 22 }
                Accessible.name: qsTr("More")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("More")
                onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
                FocusMark { outset: 0 }
                FittedMenu {
                    id: moreMenu
                    objectName: "homeMoreMenu"
                    entries: MenuEntries {
                        MenuItem {
                            text: clearButton.text
                            visible: pane.recents.length > 0
                            height: visible ? implicitHeight : 0
                            onTriggered: MacRecentQuizzes.clear()
                        }
                        MenuItem { text: showButton.text; onTriggered: LibraryFolder.showQuizzesInFinder() }
                        MenuItem { objectName: "chooseFolderItem"; text: chooseButton.text; onTriggered: pane.chooseFolder() }
                    }
                }
            }
            ToolbarButton {
                id: openButton
                objectName: "openQuizButton"
                text: qsTr("Open Quiz…")
                symbol: "arrow.up.doc"
                prominent: true
                onClicked: pane.openQuiz()
            }
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.alpha(pane.Material.foreground, 0.12)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // A folder that could not become the library says why; the old choice stays.
        ErrorBanner {
            objectName: "folderErrorBanner"
            message: LibraryFolder.lastError
        }
        // A stored list of recent files that can't be read says why instead of looking empty.
        ErrorBanner {
            objectName: "recentsErrorBanner"
            message: MacRecentQuizzes.loadError
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                objectName: "emptyState"
                anchors.centerIn: parent
                width: Math.min(parent.width - 48, 420)
                visible: pane.recents.length === 0
                spacing: 12
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "clock.arrow.circlepath"
                    size: 56
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: qsTr("No recent quizzes")
                    font.pixelSize: 20
                    font.weight: Font.Bold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Quizzes you open will show up here.")
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                }
            }

            ListView {
                id: list
                objectName: "recentList"
                anchors.fill: parent
                anchors.topMargin: 8
                visible: pane.recents.length > 0
                clip: true
                model: pane.recents
                ScrollBar.vertical: ScrollBar {}
                // In the Tab chain: Up and Down move, Enter opens, the Menu key, Shift+F10 or Delete offer
                // the row's menu ("Remove from Recents").
                activeFocusOnTab: true
                currentIndex: -1
                onActiveFocusChanged: if (activeFocus && currentIndex < 0 && count > 0) currentIndex = 0
                // A row removed from its menu takes the menu with it: the keys come back to the list.
                property bool menuFromKeys: false
                // The current row opens its menu.
                signal currentMenuRequested()
                function removeRow(id) {
                    MacRecentQuizzes.remove(id)
                    if (menuFromKeys)
                        Qt.callLater(list.regainKeys) // qmllint disable type
                }
                function regainKeys() {
                    currentIndex = Math.min(Math.max(currentIndex, 0), count - 1)
                    forceActiveFocus()
                }
                Keys.onReturnPressed: if (currentItem) (currentItem as ItemDelegate).clicked()
                Keys.onEnterPressed: if (currentItem) (currentItem as ItemDelegate).clicked()
                Keys.onDeletePressed: if (currentItem) currentMenuRequested()
                // The keys that open the menu of what has the keyboard: the Menu key and Shift+F10.
                function opensMenu(event) {
                    return (event.key === Qt.Key_Menu && event.modifiers === Qt.NoModifier)
                           || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
                }
                Keys.onPressed: (event) => {
                    if (list.opensMenu(event) && list.currentItem) {
                        list.currentMenuRequested()
                        event.accepted = true
                    }
                }

                delegate: ItemDelegate {
                    id: row
                    required property var modelData
                    width: ListView.view.width
                    function openMenu() {
                        list.menuFromKeys = true
                        rowMenu.popup(row, row.width / 2, row.height / 2)
                    }
                    Connections {
                        target: list
                        function onCurrentMenuRequested() {
                            if (row.ListView.isCurrentItem)
                                row.openMenu()
                        }
                    }
                    // The keyboard's place.
                    Rectangle {
                        objectName: "recentFocusMark"
                        anchors.fill: parent
                        anchors.margins: 2
                        z: 2
                        visible: list.activeFocus && row.ListView.isCurrentItem
                        color: "transparent"
                        radius: 8
                        border.width: 2
                        border.color: pane.Material.accent
                    }
                    leftPadding: 24
                    rightPadding: 24
                    topPadding: 10
                    bottomPadding: 10
                    onClicked: pane.openRecent(row.modelData.id)

                    contentItem: RowLayout {
                        spacing: 12
                        SymbolIcon {
                            Layout.preferredWidth: 32
                            symbol: "doc.text.fill"
                            size: 28
                            color: AppTheme.readableTint(pane.Material.accent, pane.Material.theme === Material.Dark)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                objectName: "recentName"
                                Layout.fillWidth: true
                                textFormat: Text.PlainText
                                text: row.modelData.name
                                font.pixelSize: 15
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Label {
                                objectName: "recentDate"
                                Layout.fillWidth: true
                                text: pane.clockTick >= 0 ? MacRecentQuizzes.relativeDateText(row.modelData.date) : ""
                                font.pixelSize: 12
                                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                                elide: Text.ElideRight
                            }
                        }
                    }

                    // A button reacts to every mouse button, so the right one is taken here first.
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: (mouse) => {
                            list.menuFromKeys = false
                            rowMenu.popup(row, mouse.x, mouse.y)
                        }
                    }
                    onPressAndHold: {
                        list.menuFromKeys = false
                        rowMenu.popup()
                    }

                    FittedMenu {
                        id: rowMenu
                        objectName: "recentRowMenu"
                        entries: MenuEntries {
                            MenuItem {
                                objectName: "removeFromRecentsItem"
                                text: qsTr("Remove from Recents")
                                onTriggered: list.removeRow(row.modelData.id)
                            }
                        }
                    }
                }
            }
        }

        Label {
            objectName: "libraryFolderLine"
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.leftMargin: 24
            textFormat: Text.PlainText
            text: qsTr("Library: %1").arg(LibraryFolder.root)
            font.pixelSize: 12
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            elide: Text.ElideMiddle
        }
    }
}
