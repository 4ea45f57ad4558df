pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Lumoret.Library

// A quiz card's customise panel, over the cards below rather than lengthening the card's row of the grid;
// made by LibraryGrid while the card is expanded.
Item {
    id: holder

    required property LibraryGrid grid
    // The card's cell in the grid.
    required property Item cell
    required property string path
    required property bool expanded

    Popup {
        objectName: "cardPanelPopup"
        // The card's top in the window, read again as the grid scrolls or the window resizes.
        readonly property real cardTop: {
            holder.grid.contentY
            holder.cell.y
            holder.grid.height
            return holder.cell.mapToItem(null, 0, 0).y
        }
        readonly property real roomBelow: (holder.cell.Window.height - margins) - (cardTop + holder.cell.height)
        readonly property real roomAbove: cardTop - margins
        // Under the card when it fits there, else above it when it fits there. When neither
        // does, the margins push it inside the window, over the card; a window too short even
        // for that cuts it down, and the panel scrolls.
        readonly property bool above: implicitHeight > roomBelow && implicitHeight <= roomAbove
        y: above ? -height : holder.cell.height
        width: Math.min(holder.grid.width, 580)
        x: Math.min(0, holder.grid.width - width - holder.cell.x)
        margins: 8
        visible: holder.expanded
        padding: 10
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: if (holder.expanded) holder.grid.state.toggleExpanded(holder.path)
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
                file: holder.path
                tags: holder.grid.tags
                onEditTagsRequested: holder.grid.editTagsRequested(holder.path)
            }
        }
    }
}
