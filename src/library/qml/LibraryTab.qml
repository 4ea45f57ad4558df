pragma ComponentBehavior: Bound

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
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "settingsButton"
                contentItem: SymbolIcon { symbol: library.toolbar.settingsSymbol; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Settings")
                onClicked: library.state.openSettings()
            }
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "reloadButton"
                visible: library.toolbar.showReloadButton
                contentItem: SymbolIcon { symbol: "arrow.clockwise"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Reload")
                onClicked: library.state.reload()
            }
            LibraryBarButton {
                compact: library.compactToolbar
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
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "layoutToggle"
                visible: !library.state.simpleMode
                contentItem: SymbolIcon { symbol: library.state.useListLayout ? "square.grid.2x2" : "list.bullet"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: library.state.useListLayout ? qsTr("Show as Grid") : qsTr("Show as List")
                onClicked: library.state.useListLayout = !library.state.useListLayout
            }
            // In a narrow window the title and the search field need the room of the buttons whose entries are
            // in "…" anyway: Statistics, the sample quizzes and Recently Deleted.
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "statsButton"
                visible: library.toolbar.showStatsButton && !library.compactToolbar
                contentItem: SymbolIcon { symbol: "chart.bar.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Statistics")
                onClicked: library.state.openSheet(LibraryScreenState.Stats)
            }
            // Shown with the stats button: both give way to the scan link and the import button.
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "sampleLibraryButton"
                visible: library.toolbar.showStatsButton && !library.compactToolbar
                contentItem: SymbolIcon { symbol: "medal.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Lumoret+ Quizzes")
                onClicked: library.state.openSheet(LibraryScreenState.SampleLibrary)
            }
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "importButton"
                visible: library.toolbar.showImportButton
                contentItem: SymbolIcon { symbol: "folder.fill"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Import")
                onClicked: library.state.openSheet(LibraryScreenState.Importer)
            }
            LibraryBarButton {
                compact: library.compactToolbar
                objectName: "recentlyDeletedButton"
                visible: !library.toolbar.toolbarReduced && !library.compactToolbar
                contentItem: SymbolIcon { symbol: "trash"; size: 22 }
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Recently Deleted")
                onClicked: library.state.openSheet(LibraryScreenState.RecentlyDeleted)
            }
            LibraryBarButton {
                compact: library.compactToolbar
                id: moreButton
                objectName: "libraryMoreButton"
                visible: !library.toolbar.toolbarReduced
                contentItem: SymbolIcon { symbol: "ellipsis"; size: 22 }
                onClicked: {
                    const menu = moreMenu.sheet() as LibraryMoreMenu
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
                // The content's file; the grid and the list are made afresh when the other one shows.
                readonly property string file: {
                    switch (library.state.libraryContent) {
                    case LibraryContent.Kids: return "KidsLibrary.qml"
                    case LibraryContent.EmptyLibrary:
                    case LibraryContent.NoResults: return "LibraryEmptyState.qml"
                    case LibraryContent.List: return "LibraryList.qml"
                    }
                    return "LibraryGrid.qml"
                }
                onFileChanged: show()
                Component.onCompleted: show()
                function show() {
                    // Made once, whichever of the two calls comes first.
                    if (String(layoutLoader.source) === String(Qt.resolvedUrl(layoutLoader.file)))
                        return
                    switch (layoutLoader.file) {
                    case "KidsLibrary.qml":
                        setSource(Qt.resolvedUrl(layoutLoader.file), {
                            model: library.state.libraryGrid,
                            hasFiles: Qt.binding(() => library.vm.browser.files.length > 0)
                        })
                        return
                    case "LibraryEmptyState.qml":
                        setSource(Qt.resolvedUrl(layoutLoader.file), {
                            kind: Qt.binding(() => library.state.libraryContent),
                            offersArchive: Qt.binding(() => library.state.emptyOffers.offersArchive),
                            offersRecentlyDeleted: Qt.binding(() => library.state.emptyOffers.offersRecentlyDeleted)
                        })
                        return
                    default:
                        setSource(Qt.resolvedUrl(layoutLoader.file), {
                            state: library.state, tags: library.tagStore, folderAlerts: alerts.folderAlerts,
                            subjectQuiz: Qt.binding(() => library.subjectQuiz)
                        })
                    }
                }
                // What the content asks of the tab.
                function connectContent() {
                    const kids = item as KidsLibrary
                    const empty = item as LibraryEmptyState
                    const grid = item as LibraryGrid
                    const list = item as LibraryList
                    if (kids) {
                        kids.openFile.connect((path) => library.state.openInQuiz(path))
                    } else if (empty) {
                        empty.archiveRequested.connect(() => library.state.openArchive())
                        empty.recentlyDeletedRequested.connect(() => library.state.openSheet(LibraryScreenState.RecentlyDeleted))
                    } else if (grid) {
                        grid.activated.connect((path) => library.openFile(path))
                        grid.menuRequested.connect((path, shown, x, y) => library.showMenu(path, shown, x, y, true))
                        grid.editTagsRequested.connect((path) => library.editTags(path))
                    } else if (list) {
                        list.activated.connect((path) => library.openFile(path))
                        list.menuRequested.connect((path, shown, x, y) => library.showMenu(path, shown, x, y, false))
                        list.editTagsRequested.connect((path) => library.editTags(path))
                    }
                }
                // The grid or list takes the keys as soon as it shows, unless the user is typing a search: clearing it
                // brings the grid back, and the next keys still belong to the field. A tab made ahead, while
                // hidden, leaves the keys where the user is typing until it shows.
                property bool keysPending: false
                onLoaded: {
                    connectContent()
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
        Component.onCompleted: setSource(Qt.resolvedUrl("LibraryMoreMenu.qml"), { state: library.state })
    }

    // "Edit Tags" for a quiz file.
    function editTags(path) {
        (tagPicker.sheet() as TagPickerSheet).file = path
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
        const menu = entryMenu.sheet() as LibraryEntryMenu
        menu.entryPath = path
        menu.entries = entries
        menu.parent = item
        menu.popup(item, x, y)
    }

    LazySheet {
        id: entryMenu
        Component.onCompleted: setSource(Qt.resolvedUrl("LibraryEntryMenu.qml"), { state: library.state })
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
        Component.onCompleted: setSource(Qt.resolvedUrl("OpenOptionsDialog.qml"), {
            state: library.state, ankiMode: Qt.binding(() => library.ankiMode),
            voiceEnabled: Qt.binding(() => library.voiceQuizEnabled)
        })
        onLoaded: {
            const dialog = item as OpenOptionsDialog
            dialog.closed.connect(() => Qt.callLater(() => { openOptions.active = false }))
            dialog.sendToNearbyChosen.connect((path) => library.sendToNearbyRequested(path))
        }
    }
    FolderAlerts {
        id: alerts
        vm: library.vm
    }
    // The sheets below are made the first time they are asked for: the tab's first frame waits for none.
    LazySheet {
        id: sampleLibrary
        Component.onCompleted: setSource(Qt.resolvedUrl("SampleLibrarySheet.qml"), { vm: library.vm })
    }

    // A folder that holds anything is deleted for good only after this question.
    DeleteFolderAlert { library: library.state }

    // Share: the core's share menu for the file.
    LazySheet {
        id: shareMenu
        Component.onCompleted: setSource("qrc:/Lumoret/Core/ShareSheet.qml", { objectName: "libraryShareMenu" })
        onLoaded: {
            const menu = item as ShareSheet
            menu.closed.connect(() => { menu.items = [] })
        }
    }

    LazySheet {
        id: recentlyDeleted
        Component.onCompleted: setSource("qrc:/Lumoret/Core/RecentlyDeletedView.qml", { viewModel: library.vm })
        // The sheet closes as the window is torn down too, when the state is already gone.
        onLoaded: (item as RecentlyDeletedView).closed.connect(() => { if (library.state) library.state.reload() })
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
                const menu = shareMenu.sheet() as ShareSheet
                menu.items = [file]
                menu.popup(library, library.width / 2, 80)
                break
            }
            case LibraryScreenState.Move:
                mover.setSource("qrc:/Lumoret/Core/MoveToFolderView.qml", { file: file, viewModel: library.vm })
                mover.active = true
                break
            case LibraryScreenState.TagPicker: library.editTags(file); break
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
        active: false
        onLoaded: {
            const view = item as MoveToFolderView
            view.closed.connect(() => Qt.callLater(() => { mover.active = false }))
            view.open()
        }
    }

    // Every change of the tags rescans the library once.
    Connections {
        target: library.tagStore
        function onChanged() { library.state.tagsChanged() }
    }
    LazySheet {
        id: tagPicker
        Component.onCompleted: setSource(Qt.resolvedUrl("TagPickerSheet.qml"), { file: "" })
        onLoaded: {
            const picker = item as TagPickerSheet
            picker.fileTitle = Qt.binding(() => library.state.displayName(picker.file))
            picker.dismissed.connect(() => { picker.file = "" })
        }
    }
    LazySheet {
        id: tagManager
        Component.onCompleted: setSource(Qt.resolvedUrl("TagManagerSheet.qml"), {})
    }
    ProjectSheets { state: library.state }

    LazySheet {
        id: statsSheet
        Component.onCompleted: setSource(Qt.resolvedUrl("LibraryScreenSheet.qml"), {
            objectName: "statsSheet", title: qsTr("Stats"), screen: Qt.binding(() => library.statsComponent)
        })
    }
    LazySheet {
        id: trophiesSheet
        // The trophies screen carries its own large title.
        Component.onCompleted: setSource(Qt.resolvedUrl("LibraryScreenSheet.qml"), {
            objectName: "trophiesSheet", title: "", screen: Qt.binding(() => library.trophiesComponent)
        })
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
