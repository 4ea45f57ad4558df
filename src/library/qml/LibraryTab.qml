import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// The Library tab: toolbar, search field and tag filter, then the projects, folders and quizzes of the
// current folder. Opening a quiz, hosting it and the settings are the window's: the state asks for them.
Page {
    id: library
    objectName: "libraryTab"

    required property LibraryScreenState state
    // The toolbar and layout the window's library mode chooses.
    property string settingsSymbol: "gearshape.fill"
    property bool toolbarReduced: false
    property bool showReloadButton: false
    property bool showStatsButton: false
    property bool showImportButton: false
    property bool kidsLayout: false
    property bool teacherMode: false
    readonly property LumoretViewModel vm: state.vm
    readonly property QuizTags tagStore: QuizTags {}

    font.capitalization: Font.MixedCase
    background: Rectangle { color: library.Material.theme === Material.Dark ? "#1c1c1e" : "#f4f4f7" }

    header: ToolBar {
        objectName: "libraryToolbar"
        Material.background: "transparent"
        Material.elevation: 0
        height: 60
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 4

            // Leading
            ToolButton {
                objectName: "settingsButton"
                contentItem: SymbolIcon { symbol: library.settingsSymbol; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Settings")
                onClicked: library.state.openSettings()
            }
            ToolButton {
                objectName: "reloadButton"
                visible: library.showReloadButton
                contentItem: SymbolIcon { symbol: "arrow.clockwise"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Reload")
                onClicked: library.state.reload()
            }
            ToolButton {
                objectName: "backButton"
                visible: library.vm.canGoBack
                contentItem: SymbolIcon { symbol: "chevron.left"; size: 24 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Back")
                onClicked: library.state.goBack()
            }
            Label {
                id: folderTitle
                objectName: "folderTitle"
                text: library.state.folderTitle
                textFormat: Text.PlainText
                font.pixelSize: 20
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                // Shrinks (elided) before the buttons do, so a narrow window keeps every button. Sized from the
                // whole title: an elided label's own implicit width shrinks with it and would never grow back.
                Layout.fillWidth: true
                Layout.minimumWidth: 0
                Layout.preferredWidth: Math.min(260, Math.ceil(titleMetrics.advanceWidth))
                Layout.maximumWidth: Layout.preferredWidth
                Layout.leftMargin: 6
                TextMetrics {
                    id: titleMetrics
                    font: folderTitle.font
                    text: folderTitle.text
                }
            }
            Item { Layout.fillWidth: true; Layout.minimumWidth: 0 }

            TextField {
                id: search
                objectName: "librarySearchField"
                visible: !library.toolbarReduced
                Layout.preferredWidth: Math.min(280, library.width * 0.32)
                Layout.minimumWidth: 80
                placeholderText: qsTr("Search Library")
                text: library.state.librarySearchText
                onTextEdited: library.state.librarySearchText = text
                leftPadding: 34
                selectByMouse: true
                SymbolIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "magnifyingglass"
                    size: 18
                    opacity: 0.5
                }
            }

            // Trailing
            ToolButton {
                objectName: "statsButton"
                visible: library.showStatsButton
                contentItem: SymbolIcon { symbol: "chart.bar.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Statistics")
                onClicked: library.state.showStats = true
            }
            ToolButton {
                objectName: "importButton"
                visible: library.showImportButton
                contentItem: SymbolIcon { symbol: "folder.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Import")
                onClicked: library.state.showImporter = true
            }
            ToolButton {
                objectName: "recentlyDeletedButton"
                visible: !library.toolbarReduced
                contentItem: SymbolIcon { symbol: "trash"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Recently Deleted")
                onClicked: library.state.showRecentlyDeleted = true
            }
            ToolButton {
                id: moreButton
                objectName: "libraryMoreButton"
                visible: !library.toolbarReduced
                contentItem: SymbolIcon { symbol: "ellipsis"; size: 22 }
                onClicked: moreMenu.popup(moreButton, 0, moreButton.height)
                FittedMenu {
                    id: moreMenu
                    MenuItem {
                        text: qsTr("New Project…")
                        visible: library.state.showsProjects
                        height: visible ? implicitHeight : 0
                        onTriggered: library.state.showNewProjectAlert = true
                    }
                    MenuItem { text: qsTr("Manage Tags…"); onTriggered: library.state.showTagManager = true }
                    MenuItem { text: qsTr("Quiz Whole Library"); onTriggered: library.state.openWholeLibraryQuiz() }
                    MenuItem { text: qsTr("Recently Deleted"); onTriggered: library.state.showRecentlyDeleted = true }
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8

        Pane {
            objectName: "libraryErrorBanner"
            Layout.fillWidth: true
            visible: library.state.libraryError.length > 0
            padding: 12
            background: Rectangle {
                radius: 8
                color: Qt.alpha(library.Material.color(Material.Red), 0.10)
                border.color: Qt.alpha(library.Material.color(Material.Red), 0.35)
            }
            RowLayout {
                anchors.fill: parent
                spacing: 10
                SymbolIcon { symbol: "exclamationmark.triangle"; size: 22; color: library.Material.color(Material.Red) }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    text: library.state.libraryError
                }
                ToolButton {
                    contentItem: SymbolIcon { symbol: "xmark"; size: 18 }
                    onClicked: library.state.clearLibraryError()
                }
            }
        }

        // Tag filter chips.
        Flow {
            objectName: "tagFilterBar"
            Layout.fillWidth: true
            spacing: 8
            visible: library.state.filtersEnabled && !library.kidsLayout && library.tagStore.all.length > 0
            Repeater {
                model: library.tagStore.all
                Button {
                    id: chip
                    required property var modelData
                    readonly property bool selected: library.state.selectedTagFilter === modelData.id
                    flat: !selected
                    highlighted: selected
                    Material.accent: modelData.color
                    font.capitalization: Font.MixedCase
                    text: modelData.name
                    // The button's own label would take a tag named like markup as markup.
                    contentItem: Label {
                        text: chip.text
                        textFormat: Text.PlainText
                        font: chip.font
                        color: chip.selected ? chip.Material.primaryHighlightedTextColor : chip.Material.foreground
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        elide: Text.ElideRight
                    }
                    topInset: 0
                    bottomInset: 0
                    implicitHeight: 32
                    onClicked: library.state.selectedTagFilter = selected ? "" : modelData.id
                }
            }
        }

        ListView {
            id: list
            objectName: "libraryList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: library.state.libraryRows
            spacing: 2
            ScrollBar.vertical: ScrollBar {}
            delegate: Loader {
                id: rowLoader
                required property string kind
                required property string path
                required property string title
                required property string fileName
                required property int colorIndex
                width: ListView.view.width
                sourceComponent: kind === "header" ? sectionHeader
                               : kind === "file" ? fileRow
                               : kind === "folder" ? folderRow
                               : kind === "project" ? projectRow : newProjectRow
                Component {
                    id: sectionHeader
                    Label {
                        text: rowLoader.title
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        opacity: 0.55
                        topPadding: 14
                        bottomPadding: 4
                        leftPadding: 4
                    }
                }
                Component {
                    id: fileRow
                    LibraryRow {
                        objectName: "fileRow"
                        symbol: "doc.text.fill"
                        title: rowLoader.title
                        subtitle: rowLoader.fileName
                        onClicked: library.state.openInQuiz(rowLoader.path)
                        menu: Component {
                            FittedMenu {
                                MenuItem { text: qsTr("Take Quiz"); onTriggered: library.state.openInQuiz(rowLoader.path) }
                                MenuItem { text: qsTr("Study"); onTriggered: library.state.openInStudy(rowLoader.path) }
                                MenuItem { text: qsTr("Voice Quiz"); onTriggered: library.state.openVoice(rowLoader.path) }
                                MenuItem {
                                    text: qsTr("Answer Key")
                                    visible: library.teacherMode
                                    height: visible ? implicitHeight : 0
                                    onTriggered: library.state.openAnswerKey(rowLoader.path)
                                }
                                MenuSeparator {}
                                MenuItem { text: qsTr("Tags…"); onTriggered: library.state.tagPickerFile = rowLoader.path }
                                MenuItem { text: qsTr("Move to Folder…"); onTriggered: library.state.moveFileTarget = rowLoader.path }
                                MenuItem { text: qsTr("Host a Class…"); onTriggered: library.state.hostQuizFromFile(rowLoader.path) }
                            }
                        }
                    }
                }
                Component {
                    id: folderRow
                    LibraryRow {
                        objectName: "folderRow"
                        symbol: "folder.fill"
                        tint: "#0a84ff"
                        title: rowLoader.title
                        chevron: true
                        onClicked: library.state.openFolder(rowLoader.path)
                    }
                }
                Component {
                    id: projectRow
                    LibraryRow {
                        objectName: "projectRow"
                        symbol: "square.grid.2x2.fill"
                        tint: library.tagStore.colorName(rowLoader.colorIndex)
                        title: rowLoader.title
                        chevron: true
                        onClicked: library.state.openProject = rowLoader.path
                        menu: Component {
                            FittedMenu {
                                MenuItem {
                                    text: qsTr("Rename…")
                                    onTriggered: {
                                        library.state.renameProjectName = rowLoader.title
                                        library.state.renameProjectTarget = rowLoader.path
                                    }
                                }
                            }
                        }
                    }
                }
                Component {
                    id: newProjectRow
                    LibraryRow {
                        objectName: "newProjectRow"
                        symbol: "plus"
                        title: rowLoader.title
                        onClicked: library.state.showNewProjectAlert = true
                    }
                }
            }

            // Nothing to show.
            ColumnLayout {
                anchors.centerIn: parent
                // A search that finds no quiz says so, even with projects or folders listed.
                visible: list.count === 0 || (library.state.librarySearchText.length > 0 && library.state.visibleFileCount === 0)
                spacing: 10
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: library.state.librarySearchText.length > 0 ? "magnifyingglass" : "books.vertical.fill"
                    size: 52
                    opacity: 0.35
                }
                Label {
                    objectName: "emptyLibraryTitle"
                    Layout.alignment: Qt.AlignHCenter
                    text: library.state.librarySearchText.length > 0 ? qsTr("No Results") : qsTr("No Quizzes Yet")
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                }
                Label {
                    objectName: "emptyLibraryDetail"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.maximumWidth: list.width - 32
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    opacity: 0.6
                    text: library.state.librarySearchText.length > 0
                          ? qsTr("No quiz title contains “%1”.").arg(library.state.librarySearchText)
                          : qsTr("Quizzes you add to the library folder show up here.")
                }
            }
        }
    }

    RecentlyDeletedView {
        id: recentlyDeleted
        viewModel: library.vm
        onClosed: {
            library.state.showRecentlyDeleted = false
            library.vm.loadFiles()
        }
    }
    Connections {
        target: library.state
        function onShowRecentlyDeletedChanged() {
            if (library.state.showRecentlyDeleted)
                recentlyDeleted.open()
            else
                recentlyDeleted.close()
        }
    }

    Loader {
        objectName: "moveToFolderLoader"
        active: library.state.moveFileTarget.length > 0
        sourceComponent: MoveToFolderView {
            file: library.state.moveFileTarget
            viewModel: library.vm
            Component.onCompleted: open()
            onClosed: library.state.moveFileTarget = ""
        }
    }

    // Every change of the tags rescans the library once.
    Connections {
        target: library.tagStore
        function onChanged() { library.state.tagsChanged() }
    }
    TagPickerSheet {
        tags: library.tagStore
        file: library.state.tagPickerFile
        fileTitle: library.state.displayName(library.state.tagPickerFile)
        onDismissed: library.state.tagPickerFile = ""
    }
    TagManagerSheet {
        tags: library.tagStore
        shown: library.state.showTagManager
        onDismissed: library.state.showTagManager = false
    }
    ProjectSheets { state: library.state }

    Dialog {
        objectName: "statsSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 480, 480)
        height: Math.min(parent ? parent.height - 48 : 420, 420)
        modal: true
        padding: 0
        visible: library.state.showStats
        onClosed: library.state.showStats = false
        contentItem: SectionPlaceholder {
            title: qsTr("Statistics")
            symbol: "chart.bar.fill"
            showDone: true
            onDone: library.state.showStats = false
        }
    }

    FileDialog {
        id: importer
        objectName: "importDialog"
        title: qsTr("Import Quizzes")
        fileMode: FileDialog.OpenFiles
        nameFilters: library.state.quizFileNameFilters
        onAccepted: library.state.importFiles(selectedFiles)
        onRejected: library.state.showImporter = false
    }
    Connections {
        target: library.state
        function onSheetsChanged() {
            if (library.state.showImporter && !importer.visible) {
                library.state.showImporter = false
                importer.currentFolder = library.state.currentFolderUrl
                importer.open()
            }
        }
    }
}
