pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Library

// The library grid: adaptive columns of cards in the state's order, each kind drawn by its own card.
// Arrows move between cards, Enter activates the current one, Delete deletes the current quiz, the Menu key
// and Shift+F10 open its menu; a quiz card's customise panel opens under it.
GridView {
    id: grid
    objectName: "libraryGrid"

    required property LibraryScreenState state
    required property QuizTags tags
    // Folders, projects and the special cards act and keep their menus themselves.
    required property FolderAlertState folderAlerts
    // Null when no model answers: the model then has no Subject Quiz entry.
    property SubjectQuizState subjectQuiz: null
    // A quiz card was chosen.
    signal activated(string path)
    // A quiz card's menu at a point of the item.
    signal menuRequested(string path, Item item, real x, real y)
    signal editTagsRequested(string path)

    // The scroll bar keeps a lane of its own at the right edge: over the last column it would cover the cards.
    readonly property real barRoom: verticalBar.implicitWidth
    readonly property int columns: grid.state.looks.gridColumnCount(width - barRoom)
    cellWidth: Math.min(grid.state.looks.gridColumnMaximum + grid.state.looks.gridSpacing, (width - barRoom) / columns)
    cellHeight: 156
    model: grid.state.libraryGrid
    // Only the cards in sight are made: a search redraws those and no more.
    cacheBuffer: 0
    clip: true
    focus: true
    // One Tab stop for the whole grid; the arrows move among its cards.
    activeFocusOnTab: true
    keyNavigationEnabled: true
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { id: verticalBar; objectName: "libraryGridScrollBar" }
    // The cards draw plain texts in the family the style gives labels, read here once rather than by a
    // label in every card.
    readonly property string labelFamily: styleLabel.font.family
    Label { id: styleLabel; visible: false }

    // The fonts of the quiz cards' texts are loaded once the grid has shown its first frame rather than by the
    // first search that turns folder cards into quiz cards; these texts keep them loaded.
    Loader {
        id: cardFonts
        active: false
        visible: false
        Component.onCompleted: setSource(Qt.resolvedUrl("CardFonts.qml"), { family: Qt.binding(() => grid.labelFamily) })
    }
    Timer {
        id: cardFontsLater
        interval: 0
        onTriggered: cardFonts.active = true
    }
    Connections {
        target: grid.Window.window
        enabled: !cardFonts.active && !cardFontsLater.running
        // Started while the grid's first frame is made, so it fires after that frame.
        function onAfterAnimating() { cardFontsLater.start() }
    }

    function activateCurrent() {
        // The cards are this file's unnamed delegate, so the current one is read untyped.
        if (currentItem)
            currentItem.activate() // qmllint disable type
    }
    // The keyboard's place shows as soon as the grid has the keys, not only after the first arrow.
    function markFirst() {
        if (activeFocus && currentIndex < 0 && count > 0)
            currentIndex = 0
    }
    onActiveFocusChanged: markFirst()
    onCountChanged: markFirst()
    // The keys that open the menu of what has the keyboard: the Menu key and Shift+F10.
    function opensMenu(event) {
        return (event.key === Qt.Key_Menu && event.modifiers === Qt.NoModifier)
               || (event.key === Qt.Key_F10 && event.modifiers === Qt.ShiftModifier)
    }
    Keys.onPressed: (event) => {
        if (grid.opensMenu(event) && currentItem) {
            currentItem.openMenu()
            event.accepted = true
        } else if ((event.key === Qt.Key_Home || event.key === Qt.Key_End) && count > 0) {
            // The first or the last card, brought into view.
            currentIndex = event.key === Qt.Key_Home ? 0 : count - 1
            positionViewAtIndex(currentIndex, GridView.Contain)
            event.accepted = true
        }
    }
    Keys.onReturnPressed: activateCurrent()
    Keys.onEnterPressed: activateCurrent()
    Keys.onSpacePressed: activateCurrent()
    // The current card is read untyped, as in activateCurrent.
    Keys.onDeletePressed: {
        if (currentItem && currentItem.isQuiz) // qmllint disable type
            grid.state.deleteQuiz(currentItem.path)
    }

    delegate: Item {
        id: cell
        required property int index
        required property int kind
        required property string path
        required property string title
        required property string extension
        required property color firstColor
        required property color secondColor
        required property string symbolName
        required property bool pinned
        required property var tags
        readonly property bool isQuiz: cell.kind === LibraryListModel.Kind.File
                                       || cell.kind === LibraryListModel.Kind.PinnedFile
        readonly property bool expanded: cell.isQuiz && grid.state.looks.cardExpand && grid.state.expandedFile === cell.path
        readonly property bool current: grid.activeFocus && grid.currentIndex === cell.index
        // Project cards carry only the folder: the rest is read again whenever a project changes.
        readonly property var project: {
            if (cell.kind !== LibraryListModel.Kind.Project)
                return null
            grid.state.projects.projectsVersion
            return grid.state.projects.project(cell.path)
        }

        // Enter on the current card does what a click does.
        function activate() {
            const button = card.item as T.AbstractButton
            const folder = card.item as FolderCard
            const project = card.item as ProjectCard
            if (cell.isQuiz)
                grid.activated(cell.path)
            else if (button)
                button.clicked()
            else if (folder)
                folder.clicked()
            else if (project)
                project.clicked()
        }

        // The menu a right click opens, at the card's centre.
        function openMenu() {
            const quiz = card.item as QuizCard
            const folder = card.item as FolderCard
            const project = card.item as ProjectCard
            if (quiz)
                quiz.menuRequested(quiz.width / 2, quiz.height / 2)
            else if (folder)
                folder.showMenu()
            else if (project)
                project.showMenu(project.width / 2, project.height / 2)
        }

        width: grid.cellWidth
        height: grid.cellHeight

        Loader {
            id: card
            anchors.fill: parent
            anchors.margins: grid.state.looks.gridSpacing / 2
            // The grid keeps the keys: a card that took them by Tab or click would take Space from the grid and
            // send Tab through every card made beyond the view.
            onLoaded: {
                const control = item as T.Control
                if (control)
                    control.focusPolicy = Qt.NoFocus
                const quiz = item as QuizCard
                if (quiz) {
                    quiz.clicked.connect(() => {
                        grid.currentIndex = cell.index
                        grid.activated(cell.path)
                    })
                    quiz.menuRequested.connect((x, y) => {
                        grid.currentIndex = cell.index
                        grid.menuRequested(cell.path, quiz, x, y)
                    })
                }
            }
            // The card's file, by its kind; made again when a card changes kind in place.
            readonly property string file: {
                switch (cell.kind) {
                case LibraryListModel.Kind.File:
                case LibraryListModel.Kind.PinnedFile: return "QuizCard.qml"
                case LibraryListModel.Kind.Folder: return "FolderCard.qml"
                case LibraryListModel.Kind.NewFolder: return "NewFolderCard.qml"
                case LibraryListModel.Kind.Project: return "ProjectCard.qml"
                case LibraryListModel.Kind.NewProject: return "NewProjectCard.qml"
                case LibraryListModel.Kind.AllQuizzes: return "AllQuizzesCard.qml"
                case LibraryListModel.Kind.SubjectQuiz: return grid.subjectQuiz ? "SubjectQuizCard.qml" : ""
                case LibraryListModel.Kind.Archive: return "ArchiveCard.qml"
                }
                return ""
            }
            onFileChanged: show()
            Component.onCompleted: show()
            function show() {
                // Made once, whichever of the two calls comes first.
                if (String(card.source) === String(card.file === "" ? "" : Qt.resolvedUrl(card.file)))
                    return
                switch (card.file) {
                case "":
                    card.source = ""
                    return
                case "QuizCard.qml":
                    setSource(Qt.resolvedUrl(card.file), {
                        objectName: "quizCard", title: Qt.binding(() => cell.title),
                        extension: Qt.binding(() => cell.extension), firstColor: Qt.binding(() => cell.firstColor),
                        secondColor: Qt.binding(() => cell.secondColor), symbolName: Qt.binding(() => cell.symbolName),
                        pinned: Qt.binding(() => cell.pinned), tags: Qt.binding(() => cell.tags),
                        current: Qt.binding(() => cell.current), fontFamily: Qt.binding(() => grid.labelFamily)
                    })
                    return
                case "FolderCard.qml":
                    setSource(Qt.resolvedUrl(card.file), {
                        folder: Qt.binding(() => cell.path), library: grid.state, folderAlerts: grid.folderAlerts,
                        fontFamily: Qt.binding(() => grid.labelFamily)
                    })
                    return
                case "NewFolderCard.qml":
                    setSource(Qt.resolvedUrl(card.file), { folderAlerts: grid.folderAlerts })
                    return
                case "ProjectCard.qml":
                    setSource(Qt.resolvedUrl(card.file), {
                        path: Qt.binding(() => cell.path), state: grid.state,
                        name: Qt.binding(() => cell.project?.name || ""),
                        color: Qt.binding(() => cell.project?.color || "gray"),
                        symbol: Qt.binding(() => cell.project?.symbol || ""),
                        itemCountText: Qt.binding(() => cell.project?.itemCountText || ""),
                        fontFamily: Qt.binding(() => grid.labelFamily)
                    })
                    return
                case "NewProjectCard.qml":
                    setSource(Qt.resolvedUrl(card.file), { state: grid.state })
                    return
                case "SubjectQuizCard.qml":
                    setSource(Qt.resolvedUrl(card.file), { subjectQuiz: Qt.binding(() => grid.subjectQuiz) })
                    return
                default: // All Quizzes and Archive
                    setSource(Qt.resolvedUrl(card.file), { library: grid.state })
                }
            }
        }
        // The keyboard's place on cards that draw no mark of their own.
        Rectangle {
            anchors.fill: card
            visible: cell.current && !cell.isQuiz
            color: "transparent"
            radius: 16
            border.width: 2
            border.color: grid.Material.accent
        }

        // Its popup is made only while it is open: one in every card would cost each card the popup's making.
        Loader {
            active: cell.expanded
            Component.onCompleted: setSource(Qt.resolvedUrl("CardPanelPopup.qml"), {
                grid: grid, cell: cell, path: Qt.binding(() => cell.path), expanded: Qt.binding(() => cell.expanded)
            })
        }
    }
}
