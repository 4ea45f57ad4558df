import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Library

// The library grid: adaptive columns of cards in the state's order. Arrows move between cards, Enter
// opens the current one, Delete deletes the current quiz; a card's customise panel opens under it.
GridView {
    id: grid
    objectName: "libraryGrid"

    required property LibraryScreenState state
    required property QuizTags tags
    // A card was chosen (kind and path as the model gives them).
    signal activated(string kind, string path)
    // A card's menu at a point of the item.
    signal menuRequested(string kind, string path, string title, Item item, real x, real y)
    signal editTagsRequested(string path)

    readonly property int columns: grid.state.gridColumnCount(width)
    cellWidth: Math.min(grid.state.gridColumnMaximum + grid.state.gridSpacing, width / columns)
    cellHeight: 156
    model: grid.state.libraryGrid
    clip: true
    focus: true
    keyNavigationEnabled: true
    currentIndex: -1
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    function activateCurrent() {
        if (currentItem)
            activated(currentItem.kind, currentItem.path)
    }
    Keys.onReturnPressed: activateCurrent()
    Keys.onEnterPressed: activateCurrent()
    Keys.onDeletePressed: {
        if (currentItem && (currentItem.kind === "file" || currentItem.kind === "pinnedFile"))
            grid.state.deleteQuiz(currentItem.path)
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
        required property int colorIndex
        readonly property bool expanded: grid.state.cardExpand && grid.state.expandedFile === cell.path
                                         && (cell.kind === "file" || cell.kind === "pinnedFile")

        width: grid.cellWidth
        height: grid.cellHeight

        QuizCard {
            id: card
            objectName: "quizCard"
            anchors.fill: parent
            anchors.margins: grid.state.gridSpacing / 2
            kind: cell.kind
            title: cell.title
            extension: cell.extension
            firstColor: cell.firstColor
            secondColor: cell.secondColor
            symbolName: cell.symbolName
            pinned: cell.pinned
            tags: cell.tags
            projectColor: grid.tags.colorName(cell.colorIndex)
            current: grid.activeFocus && grid.currentIndex === cell.index
            onClicked: {
                grid.currentIndex = cell.index
                grid.activated(cell.kind, cell.path)
            }
            onMenuRequested: (x, y) => {
                grid.currentIndex = cell.index
                grid.menuRequested(cell.kind, cell.path, cell.title, card, x, y)
            }
        }

        // The panel lies over the cards below rather than lengthening this row of the grid.
        Popup {
            objectName: "cardPanelPopup"
            y: cell.height
            width: Math.min(grid.width, 580)
            x: Math.min(0, grid.width - width - cell.x)
            visible: cell.expanded
            padding: 10
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: if (cell.expanded) grid.state.toggleExpanded(cell.path)
            contentItem: Loader {
                active: cell.expanded
                sourceComponent: CustomisePanel {
                    file: cell.path
                    tags: grid.tags
                    onEditTagsRequested: grid.editTagsRequested(cell.path)
                }
            }
        }
    }
}
