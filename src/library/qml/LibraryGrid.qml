// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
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
        sourceComponent: Item {
            Text { text: "A"; font.family: grid.labelFamily; font.pixelSize: 13 }
            Text { text: "A"; font.family: grid.labelFamily; font.pixelSize: 10 }
            Text { text: Symbols.glyph("pin.fill"); font.family: "Material Icons"; font.pixelSize: 26 }
        }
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
            currentItem.openMenu() // qmllint disable type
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
    Keys.onDeletePressed: {
        if (currentItem && currentItem.isQuiz) // qmllint disable type
            grid.state.deleteQuiz(currentItem.path) // qmllint disable type
    }

    delegate: Item {
        id: cell
        required property int index
        required property string kind
        required property string path
        required property string title
        required property string extension
        required property color firstColor
        required property color secondColor
        required property string symbolName
        required property bool pinned
        required property var tags
        readonly property bool isQuiz: cell.kind === "file" || cell.kind === "pinnedFile"
        readonly property bool expanded: cell.isQuiz && grid.state.looks.cardExpand && grid.state.expandedFile === cell.path
        readonly property bool current: grid.activeFocus && grid.currentIndex === cell.index

        // Enter on the current card does what a click does.
        function activate() {
            if (cell.isQuiz)
                grid.activated(cell.path)
            else if (card.item)
                card.item.clicked()
        }

        // The menu a right click opens, at the card's centre.
        function openMenu() {
            const shown = card.item as Item
            if (!shown)
                return
            const quiz = shown as QuizCard
            const folder = shown as FolderCard
            const project = shown as ProjectCard
            if (cell.isQuiz)
                quiz.menuRequested(shown.width / 2, shown.height / 2)
            else if (folder)
                folder.showMenu()
            else if (project)
                project.showMenu(shown.width / 2, shown.height / 2)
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
            }
            sourceComponent: {
                switch (cell.kind) {
                case "file":
                case "pinnedFile": return quizCard
                case "folder": return folderCard
                case "newFolder": return newFolderCard
                case "project": return projectCard
                case "newProject": return newProjectCard
                case "allQuizzes": return allQuizzesCard
                case "subjectQuiz": return grid.subjectQuiz ? subjectQuizCard : null
                case "archive": return archiveCard
                }
                return null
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

        Component {
            id: quizCard
            QuizCard {
                id: quiz
                objectName: "quizCard"
                title: cell.title
                extension: cell.extension
                firstColor: cell.firstColor
                secondColor: cell.secondColor
                symbolName: cell.symbolName
                pinned: cell.pinned
                tags: cell.tags
                current: cell.current
                fontFamily: grid.labelFamily
                onClicked: {
                    grid.currentIndex = cell.index
                    grid.activated(cell.path)
                }
                onMenuRequested: (x, y) => {
                    grid.currentIndex = cell.index
                    grid.menuRequested(cell.path, quiz, x, y)
                }
            }
        }
        Component {
            id: folderCard
            FolderCard {
                folder: cell.path
                library: grid.state
                folderAlerts: grid.folderAlerts
                fontFamily: grid.labelFamily
            }
        }
        Component {
            id: newFolderCard
            NewFolderCard { folderAlerts: grid.folderAlerts }
        }
        Component {
            id: projectCard
            ProjectCard {
                // Project rows carry only the folder: the rest is read again whenever a project changes.
                readonly property var project: {
                    grid.state.projects.projectsVersion
                    return grid.state.projects.project(cell.path)
                }
                path: cell.path
                name: project.name || ""
                color: project.color || "gray"
                symbol: project.symbol || ""
                itemCountText: project.itemCountText || ""
                state: grid.state
                fontFamily: grid.labelFamily
            }
        }
        Component {
            id: newProjectCard
            NewProjectCard { state: grid.state }
        }
        Component {
            id: allQuizzesCard
            AllQuizzesCard { library: grid.state }
        }
        Component {
            id: subjectQuizCard
            SubjectQuizCard { subjectQuiz: grid.subjectQuiz }
        }
        Component {
            id: archiveCard
            ArchiveCard { library: grid.state }
        }

        // The panel lies over the cards below rather than lengthening this row of the grid. Its popup is made
        // only while it is open: one in every card would cost each card the popup's making.
        Loader {
            active: cell.expanded
            sourceComponent: Item {
                Popup {
                    objectName: "cardPanelPopup"
                    // The card's top in the window, read again as the grid scrolls or the window resizes.
                    readonly property real cardTop: {
                        grid.contentY
                        cell.y
                        grid.height
                        return cell.mapToItem(null, 0, 0).y
                    }
                    readonly property real roomBelow: (cell.Window.height - margins) - (cardTop + cell.height)
                    readonly property real roomAbove: cardTop - margins
                    // Under the card when it fits there, else above it when it fits there. When neither
                    // does, the margins push it inside the window, over the card; a window too short even
                    // for that cuts it down, and the panel scrolls.
                    readonly property bool above: implicitHeight > roomBelow && implicitHeight <= roomAbove
                    y: above ? -height : cell.height
                    width: Math.min(grid.width, 580)
                    x: Math.min(0, grid.width - width - cell.x)
                    margins: 8
                    visible: cell.expanded
                    padding: 10
                    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
                    onClosed: if (cell.expanded) grid.state.toggleExpanded(cell.path)
                    contentItem: Flickable {
                        id: panelScroll
                        objectName: "cardPanelScroll"
                        implicitHeight: panel.implicitHeight
                        contentWidth: width
                        contentHeight: panel.implicitHeight
                        boundsBehavior: Flickable.StopAtBounds
                        clip: true
                        ScrollBar.vertical: ScrollBar {}
                        CustomisePanel {
                            id: panel
                            width: panelScroll.width
                            file: cell.path
                            tags: grid.tags
                            onEditTagsRequested: grid.editTagsRequested(cell.path)
                        }
                    }
                }
            }
        }
    }
}
