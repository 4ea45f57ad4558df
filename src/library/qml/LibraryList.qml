// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Templates as T
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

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
        } while (i > 0 && i < count - 1 && currentItem && currentItem.kind === "header")
        if (i < 0 || i >= count || (currentItem && currentItem.kind === "header"))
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
            list.state.deleteQuiz(currentItem.path) // qmllint disable type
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
            if (!currentItem || currentItem.kind !== "header")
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
        required property string kind
        required property string path
        required property string title
        required property color firstColor
        required property color secondColor
        required property string symbolName
        required property bool pinned
        required property string extension
        required property var tags
        readonly property bool isQuiz: entry.kind === "file" || entry.kind === "pinnedFile"
        readonly property bool expanded: entry.isQuiz && list.state.looks.cardExpand && list.state.expandedFile === entry.path
        width: ListView.view.width

        // Enter on the current row does what a click does.
        function activate() {
            if (entry.isQuiz)
                list.activated(entry.path)
            else if (entry.item && entry.item.clicked)
                entry.item.clicked()
        }
        // The menu a right click opens, at the row's centre.
        function openMenu() {
            const shown = entry.item
            if (!shown)
                return
            if (entry.isQuiz)
                list.menuRequested(entry.path, shown.row, shown.row.width / 2, shown.row.height / 2)
            else if (typeof shown.showFolderMenu === "function")
                shown.showFolderMenu(shown.width / 2, shown.height / 2)
            else if (typeof shown.showMenu === "function")
                shown.showMenu(shown.width / 2, shown.height / 2)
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

        sourceComponent: {
            switch (entry.kind) {
            case "header": return sectionHeader
            case "file":
            case "pinnedFile": return quizRow
            case "folder": return folderRow
            case "newFolder": return newFolderRow
            case "project": return projectRow
            case "newProject": return newProjectRow
            case "allQuizzes": return allQuizzesRow
            case "subjectQuiz": return list.subjectQuiz ? subjectQuizRow : null
            case "archive": return archiveRow
            }
            return null
        }

        Component {
            id: sectionHeader
            Label {
                objectName: "sectionHeader"
                text: entry.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                topPadding: 14
                bottomPadding: 4
                leftPadding: 4
            }
        }
        Component {
            id: quizRow
            ColumnLayout {
                readonly property Item row: row
                spacing: 0
                LibraryRow {
                    id: row
                    objectName: "fileRow"
                    Layout.fillWidth: true
                    symbol: entry.symbolName
                    filled: true
                    tint: entry.firstColor
                    secondTint: entry.secondColor
                    circle: list.design === "circle"
                    tileSize: circle ? 22 : 60
                    pinned: entry.pinned
                    tags: entry.tags
                    title: entry.title
                    subtitle: entry.extension
                    chevron: list.trailing.indexOf("plainChevron") >= 0
                    onClicked: list.activated(entry.path)
                    onPressAndHold: list.menuRequested(entry.path, row, width / 2, height / 2)
                    // Takes the right button whole, so a right click never also counts as a click.
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: (mouse) => list.menuRequested(entry.path, row, mouse.x, mouse.y)
                    }
                    ToolButton {
                        objectName: "customiseButton"
                        visible: list.trailing.indexOf("customiseButton") >= 0 || list.trailing.indexOf("expandChevron") >= 0
                        anchors.right: parent.right
                        // Before the row's own chevron when it has one.
                        anchors.rightMargin: row.chevron ? 36 : 8
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: SymbolIcon {
                            symbol: entry.expanded ? "chevron.up"
                                    : list.trailing.indexOf("customiseButton") >= 0 ? "slider.horizontal.3" : "chevron.right"
                            size: 18
                            opacity: 0.7
                        }
                        onClicked: list.state.toggleExpanded(entry.path)
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: list.state.looks.panelIndent + 4
                    Layout.rightMargin: 4
                    Layout.bottomMargin: 8
                    active: entry.expanded
                    visible: active
                    sourceComponent: CustomisePanel {
                        file: entry.path
                        tags: list.tags
                        onEditTagsRequested: list.editTagsRequested(entry.path)
                    }
                }
            }
        }
        Component {
            id: folderRow
            LibraryRow {
                id: row
                objectName: "folderRow"
                symbol: "folder.fill"
                tint: AppTheme.folderTint
                title: entry.title
                chevron: true
                menu: folderMenu
                onClicked: list.state.openFolder(entry.path)
                onPressAndHold: row.showFolderMenu(width / 2, height / 2)
                function showFolderMenu(x, y) {
                    const shown = folderMenu.createObject(row) as T.Menu
                    shown.closed.connect(shown.destroy)
                    shown.popup(row, x, y)
                }
                // Takes the right button whole, so a right click never also counts as a click.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: (mouse) => row.showFolderMenu(mouse.x, mouse.y)
                }
                Component {
                    id: folderMenu
                    FolderMenu {
                        folder: entry.path
                        library: list.state
                        folderAlerts: list.folderAlerts
                    }
                }
            }
        }
        Component {
            id: newFolderRow
            NewFolderRow { folderAlerts: list.folderAlerts }
        }
        Component {
            id: projectRow
            ProjectListRow {
                // Project rows carry only the folder: the rest is read again whenever a project changes.
                readonly property var project: {
                    list.state.projects.projectsVersion
                    return list.state.projects.project(entry.path)
                }
                path: entry.path
                name: project.name || ""
                color: project.color || "gray"
                symbol: project.symbol || ""
                itemCountText: project.itemCountText || ""
                state: list.state
            }
        }
        Component {
            id: newProjectRow
            NewProjectRow { state: list.state }
        }
        Component {
            id: allQuizzesRow
            AllQuizzesRow { library: list.state }
        }
        Component {
            id: subjectQuizRow
            SubjectQuizRow { subjectQuiz: list.subjectQuiz }
        }
        Component {
            id: archiveRow
            ArchiveRow { library: list.state }
        }
    }
}
