// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The Library tab: toolbar and search field; the column of folder header, tag filter bar, the grid or
// the list of the current folder, and the lower controls; the sheets. Opening a quiz, hosting it and the
// settings are the window's: the state asks for them.
Page {
    id: library
    objectName: "libraryTab"

    required property LibraryScreenState state
    // The toolbar's buttons: the mode's and the flags' rules.
    readonly property LibraryToolbar toolbar: state.toolbar
    // The stats and trophies screens, given by the shell (the library does not import the progress module).
    property Component statsComponent: null
    property Component trophiesComponent: null
    property bool kidsLayout: false
    property bool teacherMode: false
    // What the window decides for the open options and the subject quiz.
    property bool ankiMode: false
    property bool voiceQuizEnabled: false
    property SubjectQuizState subjectQuiz: null
    readonly property LumoretViewModel vm: state.vm
    readonly property QuizTags tagStore: QuizTags {}
    // The file of the backdrop drawn behind the library (the window gives the settings' backdrop; none by default).
    property url backgroundSource
    // "Send to Nearby…" was picked for the file: the window opens its send sheet.
    signal sendToNearbyRequested(string path)

    font.capitalization: Font.MixedCase
    // Dark text and icons would vanish on a dark backdrop: the whole tab, its menus included, turns dark.
    // The backdrop is the settings' view, handed in as its file: the library does not import its type.
    Material.theme: backdrop.item && backdrop.item.wantsLightText ? Material.Dark : undefined // qmllint disable type
    background: Rectangle {
        color: AppTheme.colors(library.Material.theme === Material.Dark).libraryBackground
        Loader {
            id: backdrop
            objectName: "libraryBackdrop"
            anchors.fill: parent
            source: library.backgroundSource
        }
    }

    // A narrow window (640 wide, with the sidebar) leaves the toolbar about 400: its buttons and the search
    // field give up some of their room there, and the buttons "…" also holds give way, so every button, "…"
    // last, stays inside the window and the title and the search field read whole.
    readonly property bool compactToolbar: width < 560
    component BarButton: ToolButton {
        implicitWidth: library.compactToolbar ? 36 : Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                                           implicitContentWidth + leftPadding + rightPadding)
        // The style's grey focus disc is barely seen on the toolbar.
        FocusMark { outset: -2; controlRadius: 8 }
    }

    header: ToolBar {
        objectName: "libraryToolbar"
        Material.background: "transparent"
        Material.elevation: 0
        height: 60
        RowLayout {
            anchors.fill: parent
            // Narrow, the gaps give the title and the search field a few pixels more.
            anchors.leftMargin: library.compactToolbar ? 4 : 8
            anchors.rightMargin: library.compactToolbar ? 4 : 8
            spacing: library.compactToolbar ? 2 : 4

            // Leading
            BarButton {
                objectName: "settingsButton"
                contentItem: SymbolIcon { symbol: library.toolbar.settingsSymbol; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Settings")
                onClicked: library.state.openSettings()
            }
            BarButton {
                objectName: "reloadButton"
                visible: library.toolbar.showReloadButton
                contentItem: SymbolIcon { symbol: "arrow.clockwise"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Reload")
                onClicked: library.state.reload()
            }
            BarButton {
                objectName: "backButton"
                visible: library.vm.browser.canGoBack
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
                // Squeezed to nothing, a label would draw its whole text over its neighbours.
                clip: true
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
                visible: !library.toolbar.toolbarReduced
                // Never narrower than its placeholder, where the bar has the room.
                Layout.preferredWidth: Math.min(280, Math.max(library.width * 0.32,
                                                              Math.ceil(placeholderMetrics.advanceWidth) + leftPadding + rightPadding))
                Layout.minimumWidth: library.compactToolbar ? 56 : 80
                placeholderText: qsTr("Search Library")
                placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                TextMetrics {
                    id: placeholderMetrics
                    font: search.font
                    text: search.placeholderText
                }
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
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                }
            }

            // Trailing
            BarButton {
                objectName: "layoutToggle"
                visible: !library.state.simpleMode
                contentItem: SymbolIcon { symbol: library.state.useListLayout ? "square.grid.2x2" : "list.bullet"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: library.state.useListLayout ? qsTr("Show as Grid") : qsTr("Show as List")
                onClicked: library.state.useListLayout = !library.state.useListLayout
            }
            // In a narrow window the title and the search field need the room of the buttons whose entries are
            // in "…" anyway: Statistics, the sample quizzes and Recently Deleted.
            BarButton {
                objectName: "statsButton"
                visible: library.toolbar.showStatsButton && !library.compactToolbar
                contentItem: SymbolIcon { symbol: "chart.bar.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Statistics")
                onClicked: library.state.openSheet(LibraryScreenState.Stats)
            }
            // Shown with the stats button: both give way to the scan link and the import button.
            BarButton {
                objectName: "sampleLibraryButton"
                visible: library.toolbar.showStatsButton && !library.compactToolbar
                contentItem: SymbolIcon { symbol: "medal.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Lumoret+ Quizzes")
                onClicked: library.state.openSheet(LibraryScreenState.SampleLibrary)
            }
            BarButton {
                objectName: "importButton"
                visible: library.toolbar.showImportButton
                contentItem: SymbolIcon { symbol: "folder.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Import")
                onClicked: library.state.openSheet(LibraryScreenState.Importer)
            }
            BarButton {
                objectName: "recentlyDeletedButton"
                visible: !library.toolbar.toolbarReduced && !library.compactToolbar
                contentItem: SymbolIcon { symbol: "trash"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Recently Deleted")
                onClicked: library.state.openSheet(LibraryScreenState.RecentlyDeleted)
            }
            BarButton {
                id: moreButton
                objectName: "libraryMoreButton"
                visible: !library.toolbar.toolbarReduced
                contentItem: SymbolIcon { symbol: "ellipsis"; size: 22 }
                onClicked: {
                    const menu = moreMenu.sheet()
                    menu.parent = moreButton
                    menu.popup(moreButton, 0, moreButton.height)
                }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        spacing: 8

        ProgressBar {
            objectName: "libraryBusyBar"
            Layout.fillWidth: true
            visible: library.state.busy
            indeterminate: true
        }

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
                    objectName: "libraryErrorText"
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

        TagFilterBar {
            Layout.fillWidth: true
            filter: library.state.tagFilterBar
            visible: library.state.showsTagFilterBar && !library.kidsLayout
        }

        // The folder header: back to the parent folder.
        RowLayout {
            objectName: "folderHeader"
            Layout.fillWidth: true
            visible: !library.state.simpleMode && library.vm.browser.canGoBack
            Button {
                id: backButton
                objectName: "folderBackButton"
                flat: true
                font.capitalization: Font.MixedCase
                text: MenuText.escaped(library.state.folderTitle)
                icon.width: 0
                leftPadding: 28
                contentItem: Label {
                    text: library.state.folderTitle
                    textFormat: Text.PlainText
                    verticalAlignment: Text.AlignVCenter
                    color: AppTheme.readableTint(library.Material.accent, library.Material.theme === Material.Dark)
                }
                SymbolIcon {
                    anchors.left: parent.left
                    anchors.leftMargin: 6
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "chevron.left"
                    size: 20
                    color: AppTheme.readableTint(library.Material.accent, library.Material.theme === Material.Dark)
                }
                onClicked: library.state.goBack()
            }
            Item { Layout.fillWidth: true }
        }

        Item {
            id: content
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                id: layoutLoader
                objectName: "libraryContent"
                anchors.fill: parent
                sourceComponent: {
                    switch (library.state.libraryContent) {
                    case LibraryContent.Kids: return kidsContent
                    case LibraryContent.EmptyLibrary:
                    case LibraryContent.NoResults: return emptyLayout
                    case LibraryContent.List: return listLayout
                    }
                    return gridLayout
                }
                // The grid or list takes the keys as soon as it shows, unless the user is typing a search: clearing it
                // brings the grid back, and the next keys still belong to the field. A tab made ahead, while
                // hidden, leaves the keys where the user is typing until it shows.
                property bool keysPending: false
                onLoaded: {
                    keysPending = true
                    giveKeys()
                }
                onVisibleChanged: giveKeys()
                function giveKeys() {
                    if (!keysPending || !visible)
                        return
                    keysPending = false
                    const browsing = library.state.libraryContent === LibraryContent.Grid
                                     || library.state.libraryContent === LibraryContent.List
                    const shown = item as Item
                    if (browsing && !search.activeFocus)
                        shown.forceActiveFocus()
                }
            }
            // The grid needs room for two columns of cards. Before the first layout the width is 0: judged then,
            // a large library's list would be made only to give way to its grid.
            Binding {
                target: library.state
                property: "regularWidth"
                when: content.width > 0
                value: content.width >= 2 * library.state.looks.gridColumnMinimum + 3 * library.state.looks.gridSpacing
            }
            Component {
                id: kidsContent
                KidsLibrary {
                    model: library.state.libraryGrid
                    hasFiles: library.vm.browser.files.length > 0
                    onOpenFile: (path) => library.state.openInQuiz(path)
                }
            }
            Component {
                id: emptyLayout
                LibraryEmptyState {
                    kind: library.state.libraryContent
                    offersArchive: library.state.emptyOffers.offersArchive
                    offersRecentlyDeleted: library.state.emptyOffers.offersRecentlyDeleted
                    onArchiveRequested: library.state.openArchive()
                    onRecentlyDeletedRequested: library.state.openSheet(LibraryScreenState.RecentlyDeleted)
                }
            }
            Component {
                id: gridLayout
                LibraryGrid {
                    state: library.state
                    tags: library.tagStore
                    folderAlerts: alerts.folderAlerts
                    subjectQuiz: library.subjectQuiz
                    onActivated: (path) => library.openFile(path)
                    onMenuRequested: (path, item, x, y) => library.showMenu(path, item, x, y, true)
                    onEditTagsRequested: (path) => { tagPicker.sheet().file = path }
                }
            }
            Component {
                id: listLayout
                LibraryList {
                    state: library.state
                    tags: library.tagStore
                    folderAlerts: alerts.folderAlerts
                    subjectQuiz: library.subjectQuiz
                    onActivated: (path) => library.openFile(path)
                    onMenuRequested: (path, item, x, y) => library.showMenu(path, item, x, y, false)
                    onEditTagsRequested: (path) => { tagPicker.sheet().file = path }
                }
            }

        }

        // The lower controls, each by its flags.
        ColumnLayout {
            objectName: "lowerControls"
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: visible ? 8 : 0
            visible: !library.state.simpleMode
                     && (library.toolbar.showsRefreshButton || library.toolbar.showsFilePicker)
            spacing: 12
            Button {
                objectName: "columnRefreshButton"
                Layout.alignment: Qt.AlignHCenter
                visible: library.toolbar.showsRefreshButton
                font.capitalization: Font.MixedCase
                text: qsTr("Refresh")
                onClicked: library.state.reload()
            }
            AccentButton {
                objectName: "filePickerButton"
                Layout.alignment: Qt.AlignHCenter
                visible: library.toolbar.showsFilePicker
                font.capitalization: Font.MixedCase
                text: qsTr("File Picker")
                onClicked: library.state.openSheet(LibraryScreenState.Importer)
            }
        }
    }

    // The toolbar's "…" menu, made on its first opening.
    LazySheet {
        id: moreMenu
        sourceComponent: FittedMenu {
            objectName: "libraryMoreMenu"
            MenuItem {
                text: qsTr("New Project…")
                visible: library.state.showsProjects
                height: visible ? implicitHeight : 0
                onTriggered: library.state.openNewProject()
            }
            // Whatever the toolbar and the column show, the importer is always here.
            MenuItem {
                objectName: "moreMenuImport"
                text: qsTr("Import Quizzes…")
                onTriggered: library.state.openSheet(LibraryScreenState.Importer)
            }
            MenuItem { text: qsTr("Manage Tags…"); onTriggered: library.state.openSheet(LibraryScreenState.TagManager) }
            MenuItem {
                objectName: "moreMenuWholeLibrary"
                text: qsTr("Quiz Whole Library")
                onTriggered: library.state.openWholeLibraryQuiz()
            }
            MenuItem {
                objectName: "moreMenuRecentlyDeleted"
                text: qsTr("Recently Deleted")
                onTriggered: library.state.openSheet(LibraryScreenState.RecentlyDeleted)
            }
            MenuSeparator {}
            // Always here: the toolbar's own buttons for these give way to the newer layout.
            MenuItem {
                objectName: "moreMenuStats"
                text: qsTr("Statistics")
                onTriggered: library.state.openSheet(LibraryScreenState.Stats)
            }
            MenuItem {
                objectName: "moreMenuTrophies"
                text: qsTr("Trophies")
                onTriggered: library.state.openSheet(LibraryScreenState.Trophies)
            }
            MenuItem {
                objectName: "moreMenuSampleLibrary"
                text: qsTr("Sample Quizzes…")
                onTriggered: library.state.openSheet(LibraryScreenState.SampleLibrary)
            }
        }
    }

    // A tap on a quiz file asks how to open it.
    function openFile(path) {
        openOptions.openFor(path)
    }

    // A quiz card's or row's menu: its entries come from the state. Folders, projects and the special
    // entries keep their own menus.
    function showMenu(path, item, x, y, gridCard) {
        const entries = library.state.fileMenu(path, gridCard)
        if (entries.length === 0)
            return
        const menu = entryMenu.sheet()
        menu.entryPath = path
        menu.entries = entries
        menu.parent = item
        menu.popup(item, x, y)
    }

    LazySheet {
        id: entryMenu
        sourceComponent: FittedMenu {
            id: menu
            objectName: "entryMenu"
            property string entryPath
            property var entries: []
            Instantiator {
                model: menu.entries
                delegate: MenuItem {
                    required property var modelData
                    objectName: "menuEntry_" + modelData.action
                    text: MenuText.escaped(modelData.title)
                    Material.foreground: modelData.destructive ? Material.color(Material.Red) : undefined
                    onTriggered: library.state.runFileAction(modelData.action, menu.entryPath)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object)
                onObjectRemoved: (index, object) => menu.removeItem(object)
            }
        }
    }

    // Made on the first tap and dropped when it closes.
    Loader {
        id: openOptions
        active: false
        function openFor(path) {
            active = true
            const dialog = item as OpenOptionsDialog
            dialog.openFor(path)
        }
        sourceComponent: OpenOptionsDialog {
            state: library.state
            ankiMode: library.ankiMode
            voiceEnabled: library.voiceQuizEnabled
            onClosed: Qt.callLater(() => { openOptions.active = false }) // qmllint disable type
            onSendToNearbyChosen: (path) => library.sendToNearbyRequested(path)
        }
    }
    FolderAlerts {
        id: alerts
        vm: library.vm
    }
    // The sheets below are made the first time they are asked for: the tab's first frame waits for none.
    LazySheet {
        id: sampleLibrary
        sourceComponent: SampleLibrarySheet { vm: library.vm }
    }

    // A folder that holds anything is deleted for good only after this question.
    DeleteFolderAlert { library: library.state }

    // Share: the core's share menu for the file.
    LazySheet {
        id: shareMenu
        sourceComponent: ShareSheet {
            objectName: "libraryShareMenu"
            onClosed: items = []
        }
    }

    LazySheet {
        id: recentlyDeleted
        sourceComponent: RecentlyDeletedView {
            viewModel: library.vm
            onClosed: library.state.reload()
        }
    }
    // The sheets without state of their own open on the state's request.
    Connections {
        target: library.state
        function onSheetRequested(sheet, file) {
            switch (sheet) {
            case LibraryScreenState.Stats: statsSheet.sheet().open(); break
            case LibraryScreenState.Trophies: trophiesSheet.sheet().open(); break
            case LibraryScreenState.SampleLibrary: sampleLibrary.sheet().open(); break
            case LibraryScreenState.TagManager: tagManager.sheet().open(); break
            case LibraryScreenState.RecentlyDeleted: recentlyDeleted.sheet().open(); break
            case LibraryScreenState.Share: {
                const menu = shareMenu.sheet()
                menu.items = [file]
                menu.popup(library, library.width / 2, 80)
                break
            }
            case LibraryScreenState.Move:
                mover.file = file
                mover.active = true
                break
            case LibraryScreenState.TagPicker: tagPicker.sheet().file = file; break
            case LibraryScreenState.Importer:
                importer.currentFolder = library.state.currentFolderUrl
                importer.open()
                break
            }
        }
    }

    // Made afresh for each file, gone once it closes.
    Loader {
        id: mover
        objectName: "moveToFolderLoader"
        property string file
        active: false
        sourceComponent: MoveToFolderView {
            file: mover.file
            viewModel: library.vm
            Component.onCompleted: open()
            onClosed: Qt.callLater(() => { mover.active = false }) // qmllint disable type
        }
    }

    // Every change of the tags rescans the library once.
    Connections {
        target: library.tagStore
        function onChanged() { library.state.tagsChanged() }
    }
    LazySheet {
        id: tagPicker
        sourceComponent: TagPickerSheet {
            file: ""
            fileTitle: library.state.displayName(file)
            onDismissed: file = ""
        }
    }
    LazySheet {
        id: tagManager
        sourceComponent: TagManagerSheet {}
    }
    ProjectSheets { state: library.state }

    // Another subsystem's screen over the library, made afresh each time the sheet opens (so the stats
    // read the tallies anew).
    component ScreenSheet: Dialog {
        id: sheet
        required property Component screen

        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 560, 560)
        height: Math.min(parent ? parent.height - 48 : 680, 680)
        modal: true
        Overlay.modal: ModalDim {}
        padding: 0
        header: ToolBar {
            Material.background: "transparent"
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 8
                Label { text: sheet.title; font.pixelSize: 18; font.weight: Font.DemiBold; Layout.fillWidth: true }
                Button {
                    objectName: sheet.objectName + "Done"
                    text: qsTr("Done")
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: sheet.close()
                    FocusMark { outset: -2 }
                }
            }
        }
        contentItem: Loader {
            active: sheet.visible && sheet.screen !== null
            sourceComponent: sheet.screen
        }
    }
    LazySheet {
        id: statsSheet
        sourceComponent: ScreenSheet {
            objectName: "statsSheet"
            title: qsTr("Stats")
            screen: library.statsComponent
        }
    }
    LazySheet {
        id: trophiesSheet
        sourceComponent: ScreenSheet {
            objectName: "trophiesSheet"
            // The trophies screen carries its own large title.
            title: ""
            screen: library.trophiesComponent
        }
    }

    // Several files at once, whichever file dialog the desktop has: Qt's own keeps only one.
    FilesDialog {
        id: importer
        objectName: "importDialog"
        title: qsTr("Import Quizzes")
        nameFilters: library.state.quizFileNameFilters
        onChosen: (urls) => library.state.importFiles(urls)
    }
}
