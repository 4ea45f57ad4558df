pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Teaching

// The main window: the sidebar of sections on the left, the selected section's screen on the right,
// the menu bar, and the commands' shortcuts, which work in every window of the application.
ApplicationWindow {
    id: window
    objectName: "mainWindow"
    width: 1100
    height: 720
    minimumWidth: 640
    minimumHeight: 520
    visible: true
    title: "Lumoret"

    Material.theme: Material.System
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    // Popups take the window's font, not their parent's: the sheets' and alerts' buttons read as written,
    // as the rest of the window's do.
    font.capitalization: Font.MixedCase

    readonly property alias rootView: rootView
    // Set by the window manager after the first frame, once the files of the sections made ahead are compiled.
    property bool prepareSections: false
    readonly property alias commands: commands

    LumoretViewModel { id: mainViewModel }
    // The lists of the window follow the folder the user chooses at once (the planner's quizzes are this
    // model's files; the Library section's own model follows it in ContentView).
    Binding { target: mainViewModel.browser; property: "root"; value: LibraryFolder.root }
    // Nearby sending: incoming quiz offers and the sending status, for as long as the window is open.
    QuizShareSheets {
        vm: mainViewModel
        // A quiz run from the Library section is the tabbed root's, not this model's. The section's screen
        // is Lumoret.Content's, a module above this one, so its type stays unnamed here.
        quizRunning: mainViewModel.run.quizActive || (librarySection.item !== null && librarySection.item.state.quizActive) // qmllint disable type
    }
    MacRootView { id: rootView }
    // Live classes: the student's invitation alert and cover, whichever section is shown.
    ClassroomStudentSheets { classroom: rootView.classroom }
    Component.onCompleted: {
        rootView.onFirstAppear()
        // Once every part of the window is made, the welcome pages too, so that the alert opens over them.
        Qt.callLater(window.showLaunchNotices) // qmllint disable type
    }
    function showLaunchNotices() {
        if (rootView.settingsNotice.length > 0)
            window.showSettingsReset()
        else if (rootView.deviceKeyNotice.length > 0)
            window.showDeviceKeyReplaced()
    }
    // Made only for a first launch: a later one never shows the pages.
    LazySheet {
        wanted: rootView.showWelcome
        Component.onCompleted: setSource(Qt.resolvedUrl("FirstLaunchPages.qml"), { rootView: rootView, sidebar: sidebar })
    }
    MacCommands { id: commands }

    // ---- Menus and shortcuts ------------------------------------------------------------------------

    // The menus' entries are made when a menu first opens; their shortcuts are the window's, below.
    menuBar: MenuBar {
        FittedMenu {
            objectName: "fileMenu"
            title: qsTr("&File")
            // The Open Recent entry that opens the submenu looks like the commands around it.
            delegate: CommandMenuItem {}
            entries: MenuEntries {
                CommandMenuItem { text: qsTr("New Quiz"); shortcutText: newQuizShortcut.nativeText; onTriggered: window.newQuiz() }
                CommandMenuItem { text: qsTr("Open Quiz…"); shortcutText: openQuizShortcut.nativeText; onTriggered: commands.openQuiz() }
                OpenRecentMenu { onOpenFailed: (message) => window.showOpenFailed(message) }
                CommandMenuItem {
                    objectName: "importQuizzesItem"
                    text: qsTr("Import Quizzes…")
                    enabled: rootView.offersLibrarySheets
                    onTriggered: commands.importQuizzes()
                }
                CommandMenuItem {
                    text: qsTr("Show Quizzes in File Manager")
                    shortcutText: showQuizzesShortcut.nativeText
                    onTriggered: commands.showQuizzesInFinder()
                }
                MenuSeparator {}
                CommandMenuItem { text: qsTr("Open Planner"); shortcutText: openPlannerShortcut.nativeText; onTriggered: commands.openPlanner() }
                MenuSeparator {}
                CommandMenuItem {
                    objectName: "settingsItem"
                    text: qsTr("Settings…")
                    shortcutText: settingsShortcut.nativeText
                    onTriggered: commands.openSettings()
                }
                MenuSeparator {}
                CommandMenuItem {
                    objectName: "quitItem"
                    text: qsTr("Quit")
                    shortcutText: quitShortcut.nativeText
                    onTriggered: QuitRequest.request(null)
                }
            }
        }
        FittedMenu {
            objectName: "viewMenu"
            title: qsTr("&View")
            entries: MenuEntries {
                CommandMenuItem {
                    objectName: "viewStatsItem"
                    text: qsTr("Statistics")
                    enabled: rootView.offersLibrarySheets
                    onTriggered: window.showLibrarySheet(MacRootView.StatsSheet)
                }
                CommandMenuItem {
                    objectName: "viewTrophiesItem"
                    text: qsTr("Trophies")
                    enabled: rootView.offersLibrarySheets
                    onTriggered: window.showLibrarySheet(MacRootView.TrophiesSheet)
                }
                CommandMenuItem {
                    objectName: "viewSampleLibraryItem"
                    text: qsTr("Sample Quizzes…")
                    enabled: rootView.offersLibrarySheets
                    onTriggered: window.showLibrarySheet(MacRootView.SampleLibrarySheet)
                }
            }
        }
        FittedMenu {
            id: debugMenu
            objectName: "debugMenu"
            title: qsTr("&Debug")
            entries: MenuEntries {
                CommandMenuItem {
                    objectName: "debugMeEverythingItem"
                    text: qsTr("Debug Me Everything")
                    shortcutText: debugShortcut.nativeText
                    readonly property bool shown: commands.debugMeEverything
                    visible: shown
                    height: shown ? implicitHeight : 0
                    onTriggered: commands.openDebugMeEverything()
                }
                MenuSeparator {
                    visible: commands.debugMeEverything
                    height: commands.debugMeEverything ? implicitHeight : 0
                }
                CommandMenuItem {
                    objectName: "toggleDebugToolsItem"
                    text: commands.toggleDebugToolsTitle
                    shortcutText: toggleDebugShortcut.nativeText
                    onTriggered: commands.toggleDebugTools()
                }
            }
        }
    }

    Shortcut { id: newQuizShortcut; sequence: "Ctrl+N"; context: Qt.ApplicationShortcut; onActivated: window.newQuiz() }
    Shortcut { id: openQuizShortcut; sequence: "Ctrl+O"; context: Qt.ApplicationShortcut; onActivated: commands.openQuiz() }
    Shortcut {
        id: showQuizzesShortcut
        sequence: "Ctrl+Shift+O"
        context: Qt.ApplicationShortcut
        onActivated: commands.showQuizzesInFinder()
    }
    Shortcut { id: openPlannerShortcut; sequence: "Ctrl+Shift+P"; context: Qt.ApplicationShortcut; onActivated: commands.openPlanner() }
    Shortcut { id: settingsShortcut; sequence: "Ctrl+,"; context: Qt.ApplicationShortcut; onActivated: commands.openSettings() }
    Shortcut {
        id: debugShortcut
        sequence: "Ctrl+Shift+M"
        context: Qt.ApplicationShortcut
        enabled: commands.debugMeEverything
        onActivated: commands.openDebugMeEverything()
    }
    Shortcut {
        id: toggleDebugShortcut
        sequence: "Ctrl+Alt+M"
        context: Qt.ApplicationShortcut
        onActivated: commands.toggleDebugTools()
    }
    // Quitting asks first wherever work would be lost (the maker's changes, a running quiz's answers).
    Shortcut {
        id: quitShortcut
        // The desktop's Quit, whatever the platform theme says.
        sequence: "Ctrl+Q"
        context: Qt.ApplicationShortcut
        onActivated: QuitRequest.request(null)
    }

    // The maker shown (made now if it never showed), past its chooser to the manual quiz, ready for a title.
    function newQuiz() {
        commands.newQuiz()
        const maker = makerSection.item as MakerSection
        if (makerSection.shown && maker)
            maker.startNewQuiz()
    }

    // The Library section first (made now if it never showed), then its sheet.
    function showLibrarySheet(sheet) {
        rootView.selection = "library"
        if (librarySection.item)
            librarySection.item.state.showLibrarySheet(sheet) // qmllint disable type
    }

    // ---- Panels ---------------------------------------------------------------------------------------

    Loader { id: panels }
    function openPanels() {
        if (panels.status === Loader.Null)
            panels.setSource(Qt.resolvedUrl("OpenPanels.qml"), { rootView: rootView })
        return panels.item
    }
    Connections {
        target: rootView
        function onShowOpenPanelChanged() { if (rootView.showOpenPanel) window.openPanels().openQuizPanel() }
        function onShowFolderPanelChanged() { if (rootView.showFolderPanel) window.openPanels().openFolderPanel() }
        function onLibrarySheetRequested(sheet) { window.showLibrarySheet(sheet) }
    }

    // The window's alerts are made the first time one is needed: a popup builds its styled background and
    // shadow as it is made, which the first frame would otherwise pay for, for alerts most runs never show.
    property AlertDialog settingsReset: null
    property AlertDialog deviceKeyReplaced: null
    property AlertDialog recentFailed: null
    property AlertDialog recentGone: null
    property AlertDialog showFolderFailed: null
    property AlertDialog classSaveFailed: null
    function made(alert, component) {
        return alert ? alert : component.createObject(window.contentItem)
    }
    function showSettingsReset() {
        settingsReset = made(settingsReset, settingsResetAlert)
        settingsReset.open()
    }
    function showDeviceKeyReplaced() {
        deviceKeyReplaced = made(deviceKeyReplaced, deviceKeyAlert)
        deviceKeyReplaced.open()
    }

    // The settings file could not be read at start-up and was set aside: said once, on the window.
    Component {
        id: settingsResetAlert
        AlertDialog {
            objectName: "settingsResetAlert"
            title: qsTr("Settings Were Reset")
            message: window.rootView.settingsNotice
            onClosed: {
                window.rootView.dismissSettingsNotice()
                if (window.rootView.deviceKeyNotice.length > 0)
                    window.showDeviceKeyReplaced()
            }
            Button {
                objectName: "settingsResetOK"
                text: qsTr("OK")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }

    // This device's key for nearby devices was set aside at start-up and a new one made: said once.
    Component {
        id: deviceKeyAlert
        AlertDialog {
            objectName: "deviceKeyAlert"
            title: qsTr("New Key for Nearby Devices")
            message: window.rootView.deviceKeyNotice
            onClosed: window.rootView.dismissDeviceKeyNotice()
            Button {
                objectName: "deviceKeyOK"
                text: qsTr("OK")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }

    // An "Open Recent" entry whose file is gone, a reminder's quiz that was moved or deleted.
    Component {
        id: recentFailedAlert
        AlertDialog {
            objectName: "openRecentFailedAlert"
            title: qsTr("Couldn't Open Quiz")
            Button {
                text: qsTr("OK")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }
    // A Home entry whose file was moved or deleted outside the app: said, and its removal offered.
    Component {
        id: recentGoneAlert
        AlertDialog {
            objectName: "recentGoneAlert"
            property string entryId
            title: qsTr("Couldn't Open Quiz")
            Button {
                objectName: "keepRecentButton"
                text: qsTr("Keep")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
            }
            Button {
                objectName: "removeRecentButton"
                text: qsTr("Remove from Recents")
                flat: true
                AlertButton.effect: AlertButton.Destroys
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
            onAccepted: MacRecentQuizzes.remove(entryId)
        }
    }
    function openRecentEntry(id) {
        const failure = rootView.openRecent(id)
        if (failure.length === 0)
            return
        recentGone = made(recentGone, recentGoneAlert)
        recentGone.entryId = id
        recentGone.message = failure
        recentGone.open()
    }
    // Also called by the window manager (showOpenFailure).
    function showOpenFailed(message) {
        recentFailed = made(recentFailed, recentFailedAlert)
        recentFailed.message = message
        recentFailed.open()
    }

    Component {
        id: showFolderFailedAlert
        AlertDialog {
            objectName: "showFolderFailedAlert"
            title: qsTr("Couldn't Show Your Quizzes")
            Button {
                text: qsTr("OK")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }
    Connections {
        target: LibraryFolder
        function onShowFailed(message) {
            window.showFolderFailed = window.made(window.showFolderFailed, showFolderFailedAlert)
            window.showFolderFailed.message = message
            window.showFolderFailed.open()
            window.requestActivate()
        }
    }

    Component {
        id: classSaveFailedAlert
        AlertDialog {
            objectName: "classSaveFailedAlert"
            title: qsTr("Couldn't Save Class Assignments")
            Button {
                objectName: "classSaveFailedOK"
                text: qsTr("OK")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }
    Connections {
        target: ClassAssignments
        function onSaveFailed(message) {
            window.classSaveFailed = window.made(window.classSaveFailed, classSaveFailedAlert)
            window.classSaveFailed.message = message
            window.classSaveFailed.open()
        }
    }

    // ---- Sidebar and detail ---------------------------------------------------------------------------

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            id: sidebar
            Layout.fillHeight: true
            Layout.preferredWidth: 224
            rootView: rootView
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Qt.alpha(window.Material.foreground, 0.12)
        }

        Item {
            id: detail
            objectName: "detail"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string shown: rootView.selection === "" ? "home" : rootView.selection

            // Home is the first screen at start, so it comes with the window.
            Loader {
                anchors.fill: parent
                visible: detail.shown === "home"
                active: false
                onVisibleChanged: if (visible) active = true
                Component.onCompleted: {
                    setSource(Qt.resolvedUrl("HomeSection.qml"), { window: window })
                    if (visible)
                        active = true
                }
            }
            // The library is where most visits go, so it is made ahead after the window's first frame: the
            // click then only draws it.
            Section {
                id: librarySection
                objectName: "librarySection"
                shown: detail.shown === "library"
                madeAhead: true
                prepare: window.prepareSections
                screen: "qrc:/Lumoret/Content/qml/TabbedRoot.qml"
                nestedScreens: ["qrc:/Lumoret/Content/qml/LibraryTool.qml"]
            }
            Section {
                id: makerSection
                shown: detail.shown === "maker"
                screen: Qt.resolvedUrl("MakerSection.qml")
                screenProperties: ({ rootView: rootView })
            }
            Section {
                shown: detail.shown === "planner"
                screen: "qrc:/Lumoret/Planner/PlannerView.qml"
                screenProperties: ({ vm: mainViewModel })
            }
            Section {
                id: converterSection
                shown: detail.shown === "converter"
                screen: "qrc:/Lumoret/Converter/ConverterScreen.qml"
            }
            // The tools' screens are loaded by their files, so their modules load only when they are first shown:
            // their types stay unnamed here.
            Binding {
                target: converterSection.item ? converterSection.item.viewModel : null // qmllint disable type
                when: converterSection.item !== null
                property: "libraryRoot"
                value: LibraryFolder.root
            }
            Section {
                id: webBuilderSection
                shown: detail.shown === "webBuilder"
                screen: "qrc:/Lumoret/WebBuilder/WebBuilderScreen.qml"
            }
            Binding {
                target: webBuilderSection.item ? webBuilderSection.item.state : null // qmllint disable type
                when: webBuilderSection.item !== null
                property: "localFolder"
                value: LibraryFolder.root
            }
            Section {
                shown: detail.shown === "classroom"
                screen: Qt.resolvedUrl("ClassroomSection.qml")
                screenProperties: ({ rootView: rootView })
            }
            Section { shown: detail.shown === "analytics"; screen: "qrc:/Lumoret/Analytics/AnalyticsReportView.qml" }
        }
    }
}
