pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Dialogs
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Converter

// The converter: pick quizzes, pick a target, share or keep what comes out.
Page {
    id: screen
    objectName: "converterScreen"
    // Fixed, so the scrolling content's width (which follows the screen's) feeds nothing back.
    implicitWidth: 720
    implicitHeight: 640

    Material.accent: AppTheme.accent

    readonly property ConverterViewModel viewModel: ConverterViewModel {}
    readonly property color warningColor: AppTheme.colors(screen.Material.theme === Material.Dark).warning
    readonly property color errorColor: AppTheme.colors(screen.Material.theme === Material.Dark).error

    // The library can change while the screen is away (saves elsewhere, another folder chosen).
    onVisibleChanged: if (visible) viewModel.loadLibrary()
    Component.onCompleted: if (visible) viewModel.loadLibrary()

    component Glyph: SymbolIcon {
        size: 18
        horizontalAlignment: Text.AlignLeft
    }

    component SectionHeader: Label {
        Layout.topMargin: 20
        Layout.leftMargin: 4
        font.pixelSize: 13
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        font.letterSpacing: 0.6
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }

    component IconButton: Button {
        id: iconButton
        property string symbol
        contentItem: RowLayout {
            spacing: 8
            Glyph {
                symbol: iconButton.symbol
                color: !iconButton.enabled ? Material.hintTextColor
                     : iconButton.highlighted ? AppTheme.textOn(Material.accent)
                     : AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
            }
            Label {
                text: iconButton.text
                font: iconButton.font
                color: !iconButton.enabled ? Material.hintTextColor
                     : iconButton.highlighted ? AppTheme.textOn(Material.accent) : Material.foreground
            }
        }
        FocusMark {}
    }

    header: Item {
        implicitHeight: 56
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 12
            Label {
                text: qsTr("Converter")
                font.pixelSize: 20
                Layout.fillWidth: true
            }
            BusyIndicator {
                objectName: "busyIndicator"
                running: screen.viewModel.busy
                visible: running
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
            }
        }
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            id: column
            width: Math.min(scroller.availableWidth - 48, 760)
            x: (scroller.availableWidth - width) / 2
            spacing: 8

            SectionHeader { text: qsTr("Convert to") }

            Pane {
                Layout.fillWidth: true
                Material.elevation: 1
                padding: 0

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    Repeater {
                        model: screen.viewModel.formats
                        delegate: ItemDelegate {
                            id: formatRow
                            required property var modelData
                            required property int index
                            objectName: "format_" + modelData.key
                            Layout.fillWidth: true
                            checkable: true
                            checked: screen.viewModel.target === index
                            onClicked: screen.viewModel.target = index
                            Accessible.name: modelData.label
                            contentItem: RowLayout {
                                spacing: 14
                                Item {
                                    Layout.preferredWidth: 24
                                    Layout.preferredHeight: 24
                                    Rectangle {
                                        visible: formatRow.modelData.badge !== ""
                                        anchors.centerIn: parent
                                        width: 20
                                        height: 20
                                        radius: 4
                                        color: "transparent"
                                        border.width: 2
                                        border.color: Material.accent
                                        Label {
                                            anchors.centerIn: parent
                                            text: formatRow.modelData.badge
                                            font.pixelSize: 12
                                            font.bold: true
                                            color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                                        }
                                    }
                                    Glyph {
                                        visible: formatRow.modelData.badge === ""
                                        anchors.centerIn: parent
                                        symbol: formatRow.modelData.icon
                                        font.pixelSize: 22
                                        color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                                    }
                                }
                                Label {
                                    text: formatRow.modelData.label
                                    Layout.fillWidth: true
                                    font.pixelSize: 15
                                }
                                Glyph {
                                    symbol: "checkmark"
                                    visible: formatRow.checked
                                    color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                                    font.pixelSize: 22
                                }
                            }
                        }
                    }
                }
            }

            Label {
                objectName: "targetDescription"
                text: screen.viewModel.targetDescription
                Layout.fillWidth: true
                Layout.leftMargin: 4
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }

            SectionHeader { text: qsTr("Quizzes") }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                IconButton {
                    objectName: "chooseFilesButton"
                    text: qsTr("Choose files…")
                    symbol: "folder"
                    highlighted: true
                    onClicked: {
                        // Each time from the library, wherever the last pick ended.
                        openDialog.currentFolder = screen.viewModel.libraryFolder
                        openDialog.open()
                    }
                }

                IconButton {
                    id: libraryButton
                    objectName: "libraryButton"
                    text: qsTr("From my Lumoret library")
                    symbol: "books.vertical"
                    visible: screen.viewModel.libraryNames.length > 0
                    onClicked: libraryMenu.open()

                    // A list that makes only the rows it shows: a library can hold thousands of quizzes.
                    Popup {
                        id: libraryMenu
                        objectName: "libraryMenu"
                        y: libraryButton.height
                        // Kept inside the window: shorter, or moved up, where the window ends.
                        margins: 8
                        padding: 0
                        focus: true
                        width: Math.min(Math.max(libraryButton.width, 360),
                                        libraryButton.Window.window ? libraryButton.Window.window.width - 16 : 360)
                        height: Math.min(libraryList.contentHeight, 400)
                        onOpened: {
                            libraryList.currentIndex = 0
                            libraryList.positionViewAtBeginning()
                            libraryList.forceActiveFocus()
                        }

                        ListView {
                            id: libraryList
                            objectName: "libraryMenuList"
                            anchors.fill: parent
                            clip: true
                            boundsBehavior: Flickable.StopAtBounds
                            keyNavigationWraps: true
                            highlightMoveDuration: 0
                            model: screen.viewModel.libraryNames
                            ScrollIndicator.vertical: ScrollIndicator { }
                            Keys.onReturnPressed: libraryList.choose(libraryList.currentIndex)
                            Keys.onEnterPressed: libraryList.choose(libraryList.currentIndex)

                            function choose(index) {
                                libraryMenu.close()
                                if (index >= 0)
                                    screen.viewModel.addFromLibrary(index)
                            }

                            delegate: ItemDelegate {
                                id: libraryEntry
                                required property string modelData
                                required property int index
                                objectName: "libraryEntry"
                                width: ListView.view.width
                                text: modelData
                                highlighted: ListView.isCurrentItem
                                onClicked: libraryList.choose(index)
                                // The style's label would read a file name as markup.
                                contentItem: Label {
                                    text: libraryEntry.modelData
                                    textFormat: Text.PlainText
                                    font: libraryEntry.font
                                    elide: Text.ElideRight
                                    verticalAlignment: Text.AlignVCenter
                                }
                            }
                        }
                    }
                }

                Item { Layout.fillWidth: true }
            }

            Pane {
                objectName: "itemsPane"
                Layout.fillWidth: true
                Layout.bottomMargin: 24
                Material.elevation: 1
                padding: 0
                visible: screen.viewModel.items.count > 0

                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    spacing: 0

                    Repeater {
                        model: screen.viewModel.items
                        delegate: ColumnLayout {
                            id: row
                            required property int index
                            required property string itemId
                            required property string name
                            required property string subtitle
                            required property string error
                            required property var notes
                            required property string outputPath
                            required property string outputName
                            required property bool canAddToLibrary
                            required property bool converting

                            objectName: "itemRow"
                            Layout.fillWidth: true
                            spacing: 6

                            Rectangle {
                                visible: row.index > 0
                                Layout.fillWidth: true
                                Layout.preferredHeight: 1
                                color: Material.dividerColor
                            }

                            RowLayout {
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.rightMargin: 8
                                Layout.topMargin: 10
                                spacing: 8

                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label {
                                        objectName: "itemName"
                                        text: row.name
                                        textFormat: Text.PlainText
                                        font.pixelSize: 16
                                        font.weight: Font.DemiBold
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        objectName: "itemSubtitle"
                                        text: row.subtitle
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                }

                                BusyIndicator {
                                    running: row.converting
                                    visible: running
                                    Layout.preferredWidth: 28
                                    Layout.preferredHeight: 28
                                }

                                ToolButton {
                                    id: shareButton
                                    objectName: "shareButton"
                                    visible: row.outputPath !== ""
                                    text: Symbols.glyph("square.and.arrow.up")
                                    font.family: "Material Icons"
                                    font.pixelSize: 20
                                    Accessible.name: qsTr("Share")
                                    ToolTip {
                                        visible: shareButton.hovered
                                        delay: 500
                                        text: row.outputName
                                        contentItem: Label {
                                            text: row.outputName
                                            textFormat: Text.PlainText
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                    onClicked: {
                                        shareMenu.items = [row.outputPath]
                                        shareMenu.popup(shareButton, 0, shareButton.height)
                                    }
                                    FocusMark { outset: -2; controlRadius: parent.width / 2 }
                                }

                                ToolButton {
                                    objectName: "removeButton"
                                    text: Symbols.glyph("trash")
                                    font.family: "Material Icons"
                                    font.pixelSize: 20
                                    Accessible.name: qsTr("Remove")
                                    ToolTip.visible: hovered
                                    ToolTip.delay: 500
                                    ToolTip.text: qsTr("Remove")
                                    onClicked: screen.viewModel.removeItem(row.itemId)
                                    FocusMark { outset: -2; controlRadius: parent.width / 2 }
                                }
                            }

                            RowLayout {
                                objectName: "itemError"
                                visible: row.error !== ""
                                Layout.fillWidth: true
                                Layout.leftMargin: 16
                                Layout.rightMargin: 16
                                spacing: 6
                                Glyph {
                                    symbol: "xmark.octagon.fill"
                                    font.pixelSize: 14
                                    color: screen.errorColor
                                    Layout.alignment: Qt.AlignTop
                                }
                                Label {
                                    text: row.error
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: screen.errorColor
                                    wrapMode: Text.Wrap
                                    Layout.fillWidth: true
                                }
                            }

                            Repeater {
                                model: row.notes
                                delegate: RowLayout {
                                    required property string modelData
                                    objectName: "itemNote"
                                    Layout.fillWidth: true
                                    Layout.leftMargin: 16
                                    Layout.rightMargin: 16
                                    spacing: 6
                                    Glyph {
                                        symbol: "exclamationmark.triangle.fill"
                                        font.pixelSize: 14
                                        color: screen.warningColor
                                        Layout.alignment: Qt.AlignTop
                                    }
                                    Label {
                                        text: parent.modelData
                                        textFormat: Text.PlainText
                                        font.pixelSize: 12
                                        color: screen.warningColor
                                        wrapMode: Text.Wrap
                                        Layout.fillWidth: true
                                    }
                                }
                            }

                            AccentButton {
                                objectName: "addToLibraryButton"
                                visible: row.canAddToLibrary
                                text: qsTr("Add to my library")
                                flat: true
                                font.pixelSize: 12
                                Layout.leftMargin: 8
                                Layout.topMargin: -4
                                Layout.bottomMargin: -4
                                onClicked: screen.viewModel.saveToLibrary(row.itemId)
                            }

                            Item {
                                Layout.preferredHeight: 4
                            }
                        }
                    }
                }
            }

            Label {
                objectName: "emptyHint"
                visible: screen.viewModel.items.count === 0
                text: qsTr("Choose quiz files, or a quiz from your library, to convert them.")
                Layout.fillWidth: true
                Layout.topMargin: 8
                Layout.leftMargin: 4
                wrapMode: Text.Wrap
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
        }
    }

    ShareSheet {
        id: shareMenu
        objectName: "shareMenu"
    }

    // Several files at once, whichever file dialog the desktop has: every one is taken.
    FilesDialog {
        id: openDialog
        objectName: "openDialog"
        title: qsTr("Choose files")
        nameFilters: screen.viewModel.fileNameFilters
        onChosen: (urls) => screen.viewModel.addFiles(urls)
    }

    AlertDialog {
        id: alertDialog
        objectName: "alertDialog"
        title: qsTr("Converter")
        message: screen.viewModel.alertText
        onClosed: screen.viewModel.showAlert = false
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    Connections {
        target: screen.viewModel
        function onAlertChanged() {
            if (screen.viewModel.showAlert)
                alertDialog.open()
            else
                alertDialog.close()
        }
    }
}
