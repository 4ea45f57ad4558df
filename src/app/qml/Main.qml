import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumoret
import Lumoret.Analytics
import Lumoret.Content
import Lumoret.Converter
import Lumoret.Core
import Lumoret.Maker
import Lumoret.Planner
import Lumoret.Platform
import Lumoret.Shell
import Lumoret.WebBuilder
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

    readonly property alias rootView: rootView
    readonly property alias commands: commands

    LumoretViewModel { id: mainViewModel }
    // Nearby sending: incoming quiz offers and the sending status, for as long as the window is open.
    QuizShareSheets { vm: mainViewModel }
    MacRootView { id: rootView }
    MacCommands { id: commands }

    // ---- Menus and shortcuts ------------------------------------------------------------------------

    menuBar: MenuBar {
        FittedMenu {
            objectName: "fileMenu"
            title: qsTr("&File")
            CommandMenuItem { text: qsTr("New Quiz"); shortcutText: newQuizShortcut.nativeText; onTriggered: commands.newQuiz() }
            CommandMenuItem { text: qsTr("Open Quiz…"); shortcutText: openQuizShortcut.nativeText; onTriggered: commands.openQuiz() }
            CommandMenuItem {
                text: qsTr("Show Quizzes in File Manager")
                shortcutText: showQuizzesShortcut.nativeText
                onTriggered: commands.showQuizzesInFinder()
            }
            MenuSeparator {}
            CommandMenuItem { text: qsTr("Open Planner"); shortcutText: openPlannerShortcut.nativeText; onTriggered: commands.openPlanner() }
            MenuSeparator {}
            CommandMenuItem { text: qsTr("Settings…"); shortcutText: settingsShortcut.nativeText; onTriggered: commands.openSettings() }
            MenuSeparator {}
            CommandMenuItem { text: qsTr("Quit"); shortcutText: quitShortcut.nativeText; onTriggered: Qt.quit() }
        }
        FittedMenu {
            id: debugMenu
            objectName: "debugMenu"
            title: qsTr("&Debug")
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

    Shortcut { id: newQuizShortcut; sequence: "Ctrl+N"; context: Qt.ApplicationShortcut; onActivated: commands.newQuiz() }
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
    Shortcut { id: quitShortcut; sequence: StandardKey.Quit; context: Qt.ApplicationShortcut; onActivated: Qt.quit() }

    // ---- Panels ---------------------------------------------------------------------------------------

    FileDialog {
        id: openPanel
        objectName: "openPanel"
        title: qsTr("Open Quiz")
        fileMode: FileDialog.OpenFiles
        nameFilters: rootView.quizFileNameFilters
        onAccepted: rootView.openFiles(selectedFiles)
        onVisibleChanged: if (!visible) rootView.showOpenPanel = false
    }
    FolderDialog {
        id: folderPanel
        objectName: "folderPanel"
        title: qsTr("Choose Quiz Folder")
        onAccepted: rootView.chooseFolder(selectedFolder)
        onVisibleChanged: if (!visible) rootView.showFolderPanel = false
    }
    Connections {
        target: rootView
        // The open panel starts in the library every time, wherever it was left.
        function onShowOpenPanelChanged() {
            if (!rootView.showOpenPanel)
                return
            openPanel.currentFolder = LibraryFolder.rootUrl
            openPanel.open()
        }
        function onShowFolderPanelChanged() { if (rootView.showFolderPanel) folderPanel.open() }
    }

    AlertDialog {
        id: showFolderFailed
        objectName: "showFolderFailedAlert"
        title: qsTr("Couldn't Show Your Quizzes")
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }
    Connections {
        target: LibraryFolder
        function onShowFailed(message) {
            showFolderFailed.message = message
            showFolderFailed.open()
            window.requestActivate()
        }
    }

    // ---- Sidebar and detail ---------------------------------------------------------------------------

    RowLayout {
        anchors.fill: parent
        spacing: 0

        Sidebar {
            Layout.fillHeight: true
            Layout.preferredWidth: 224
            rootView: rootView
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Qt.alpha(window.Material.foreground, 0.12)
        }

        // Every section is made the first time it is shown and then kept, hidden while another one is
        // shown, so switching sections loses nothing (a half-written quiz, the converter's files).
        Item {
            id: detail
            objectName: "detail"
            Layout.fillWidth: true
            Layout.fillHeight: true
            readonly property string shown: rootView.selection === "" ? "home" : rootView.selection

            SectionLoader { shown: detail.shown === "home"; sourceComponent: home }
            SectionLoader { shown: detail.shown === "library"; sourceComponent: libraryRoot }
            // Both makers are kept, so turning the redesign on or off drops neither one's work.
            SectionLoader { shown: detail.shown === "maker" && !rootView.makerredesign; sourceComponent: classicMaker }
            SectionLoader { shown: detail.shown === "maker" && rootView.makerredesign; sourceComponent: quizEditor }
            SectionLoader { shown: detail.shown === "planner"; sourceComponent: planner }
            SectionLoader { shown: detail.shown === "converter"; sourceComponent: converter }
            SectionLoader { shown: detail.shown === "webBuilder"; sourceComponent: webBuilder }
            SectionLoader { shown: detail.shown === "classroom"; sourceComponent: classroom }
            SectionLoader { shown: detail.shown === "analytics"; sourceComponent: analytics }
        }
    }

    component SectionLoader: Loader {
        required property bool shown
        anchors.fill: parent
        visible: shown
        active: false
        onShownChanged: if (shown) active = true
        Component.onCompleted: if (shown) active = true
    }

    // One component per section.
    Component {
        id: home
        MacHomePane {
            onOpenQuiz: rootView.openPanelFromHome()
            onChooseFolder: rootView.folderPanelFromHome()
            onOpenRecent: (id) => rootView.openRecent(id)
        }
    }
    Component { id: libraryRoot; TabbedRoot { } }
    Component { id: classicMaker; ClassicMakerView { } }
    Component {
        id: quizEditor
        QuizMakerView {
            libraryBackgroundActive: rootView.libraryBackgroundActive
            assistantComponent: Component { QuestionAssistantView { } }
        }
    }
    Component { id: planner; PlannerView { quizFiles: mainViewModel.files } }
    Component { id: converter; ConverterScreen { } }
    Component { id: webBuilder; WebBuilderScreen { } }
    Component {
        id: classroom
        ClassroomPane { hostName: rootView.myDisplayName; nameFilters: rootView.quizFileNameFilters }
    }
    Component { id: analytics; AnalyticsReportView { } }
}
