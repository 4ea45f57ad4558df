pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Library

// The library list: the special rows, then "Pinned", "Projects" and "Folders" under their headers, then
// the quizzes; a quiz row's customise panel opens under it. Up and Down move between the rows (over the
// headers), Enter acts as a click, Delete deletes the current quiz, the Menu key and Shift+F10 open its menu.
ListView {
    id: list
    objectName: "libraryList"

    required property LibraryScreenState state
    required property QuizTags tags
    // Folders, projects and the special rows act and keep their menus themselves.
    required property FolderAlertState folderAlerts
    // Null when no model answers: the model then has no Subject Quiz entry.
    property SubjectQuizState subjectQuiz: null
    // A quiz row was chosen.
    signal activated(string path)
    // A quiz row's menu at a point of the item.
    signal menuRequested(string path, Item item, real x, real y)
    signal editTagsRequested(string path)

    readonly property string design: list.state.looks.rowDesign
    readonly property var trailing: list.state.looks.rowTrailingControls

    model: list.state.libraryRows
    clip: true
    spacing: 2
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
    activeFocusOnTab: true
    currentIndex: -1
    keyNavigationEnabled: false

    // Moves the keyboard's place by one row that is not a header; stays when there is none that way.
    function step(by) {
        const from = currentIndex
        let i = from
        do {
            i += by
            currentIndex = i
        } while (i > 0 && i < count - 1 && currentItem && currentItem.kind === LibraryListModel.Kind.Header)
        if (i < 0 || i >= count || (currentItem && currentItem.kind === LibraryListModel.Kind.Header))
            currentIndex = from
    }
    // The keyboard's place shows as soon as the list has the keys.
    function markFirst() {
        if (activeFocus && currentIndex < 0 && count > 0)
            step(1)
    }
    onActiveFocusChanged: markFirst()
    onCountChanged: markFirst()
    Keys.onUpPressed: step(-1)
    Keys.onDownPressed: step(1)
    // The rows are this file's unnamed delegate, so the current one is read untyped.
    Keys.onReturnPressed: if (currentItem) currentItem.activate() // qmllint disable type
    Keys.onEnterPressed: if (currentItem) currentItem.activate() // qmllint disable type
    Keys.onDeletePressed: {
        if (currentItem && currentItem.isQuiz) // qmllint disable type
            list.state.deleteQuiz(currentItem.path)
    }
    // The keys that open the menu of what has the keyboard: the Menu key and Shift+F10.
    function opensMenu(event) {
        return (event.key === Qt.Key_Menu && event.modifiers === Qt.NoModifier)
               || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
    }
    // The first or the last row that is not a header, brought into view.
    function goToEnd(fromTop) {
        for (let i = fromTop ? 0 : count - 1; i >= 0 && i < count; i += fromTop ? 1 : -1) {
            currentIndex = i
            if (!currentItem || currentItem.kind !== LibraryListModel.Kind.Header)
                break
        }
        positionViewAtIndex(currentIndex, ListView.Contain)
    }
    Keys.onPressed: (event) => {
        if (list.opensMenu(event) && currentItem) {
            currentItem.openMenu()
            event.accepted = true
        } else if ((event.key === Qt.Key_Home || event.key === Qt.Key_End) && count > 0) {
            goToEnd(event.key === Qt.Key_Home)
            event.accepted = true
        }
    }

    delegate: Loader {
        id: entry
        required property int index
        required property int kind
        required property string path
        required property string title
        required property color firstColor
        required property color secondColor
        required property string symbolName
        required property bool pinned
        required property string extension
        required property var tags
        readonly property bool isQuiz: entry.kind === LibraryListModel.Kind.File
                                       || entry.kind === LibraryListModel.Kind.PinnedFile
        readonly property bool expanded: entry.isQuiz && list.state.looks.cardExpand && list.state.expandedFile === entry.path
        // Project rows carry only the folder: the rest is read again whenever a project changes.
        readonly property var project: {
            if (entry.kind !== LibraryListModel.Kind.Project)
                return null
            list.state.projects.projectsVersion
            return list.state.projects.project(entry.path)
        }
        width: ListView.view.width

        // Enter on the current row does what a click does.
        function activate() {
            if (entry.isQuiz)
                list.activated(entry.path)
            else
                (entry.item as T.AbstractButton)?.clicked()
        }
        // The menu a right click opens, at the row's centre.
        function openMenu() {
            const quiz = entry.item as LibraryQuizRow
            const folder = entry.item as LibraryFolderRow
            const project = entry.item as ProjectListRow
            if (quiz)
                list.menuRequested(entry.path, quiz.row, quiz.row.width / 2, quiz.row.height / 2)
            else if (folder)
                folder.showFolderMenu(folder.width / 2, folder.height / 2)
            else if (project)
                project.showMenu(project.width / 2, project.height / 2)
        }

        // The keyboard's place.
        Rectangle {
            objectName: "rowFocusMark"
            anchors.fill: parent
            z: 2
            visible: list.activeFocus && entry.ListView.isCurrentItem
            color: "transparent"
            radius: 8
            border.width: 2
            border.color: list.Material.accent
        }

        // The row's file, by its kind; made again when a row changes kind in place.
        readonly property string file: {
            switch (entry.kind) {
            case LibraryListModel.Kind.Header: return "LibrarySectionHeader.qml"
            case LibraryListModel.Kind.File:
            case LibraryListModel.Kind.PinnedFile: return "LibraryQuizRow.qml"
            case LibraryListModel.Kind.Folder: return "LibraryFolderRow.qml"
            case LibraryListModel.Kind.NewFolder: return "NewFolderRow.qml"
            case LibraryListModel.Kind.Project: return "ProjectListRow.qml"
            case LibraryListModel.Kind.NewProject: return "NewProjectRow.qml"
            case LibraryListModel.Kind.AllQuizzes: return "AllQuizzesRow.qml"
            case LibraryListModel.Kind.SubjectQuiz: return list.subjectQuiz ? "SubjectQuizRow.qml" : ""
            case LibraryListModel.Kind.Archive: return "ArchiveRow.qml"
            }
            return ""
        }
        onFileChanged: show()
        Component.onCompleted: show()
        function show() {
            // Made once, whichever of the two calls comes first.
            if (String(entry.source) === String(entry.file === "" ? "" : Qt.resolvedUrl(entry.file)))
                return
            switch (entry.file) {
            case "":
                entry.source = ""
                return
            case "LibrarySectionHeader.qml":
                setSource(Qt.resolvedUrl(entry.file), { text: Qt.binding(() => entry.title) })
                return
            case "LibraryQuizRow.qml":
                setSource(Qt.resolvedUrl(entry.file), {
                    list: list, path: Qt.binding(() => entry.path), title: Qt.binding(() => entry.title),
                    firstColor: Qt.binding(() => entry.firstColor), secondColor: Qt.binding(() => entry.secondColor),
                    symbolName: Qt.binding(() => entry.symbolName), pinned: Qt.binding(() => entry.pinned),
                    extension: Qt.binding(() => entry.extension), tags: Qt.binding(() => entry.tags),
                    expanded: Qt.binding(() => entry.expanded)
                })
                return
            case "LibraryFolderRow.qml":
                setSource(Qt.resolvedUrl(entry.file), {
                    path: Qt.binding(() => entry.path), title: Qt.binding(() => entry.title),
                    library: list.state, folderAlerts: list.folderAlerts
                })
                return
            case "NewFolderRow.qml":
                setSource(Qt.resolvedUrl(entry.file), { folderAlerts: list.folderAlerts })
                return
            case "ProjectListRow.qml":
                setSource(Qt.resolvedUrl(entry.file), {
                    path: Qt.binding(() => entry.path), state: list.state,
                    name: Qt.binding(() => entry.project?.name || ""),
                    color: Qt.binding(() => entry.project?.color || "gray"),
                    symbol: Qt.binding(() => entry.project?.symbol || ""),
                    itemCountText: Qt.binding(() => entry.project?.itemCountText || "")
                })
                return
            case "NewProjectRow.qml":
                setSource(Qt.resolvedUrl(entry.file), { state: list.state })
                return
            case "SubjectQuizRow.qml":
                setSource(Qt.resolvedUrl(entry.file), { subjectQuiz: Qt.binding(() => list.subjectQuiz) })
                return
            default: // All Quizzes and Archive
                setSource(Qt.resolvedUrl(entry.file), { library: list.state })
            }
        }
    }
}
