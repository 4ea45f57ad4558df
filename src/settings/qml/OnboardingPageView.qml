pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// One onboarding page: its symbol, title, optional message and rows, centred in the height when short and
// scrolling when long.
Item {
    id: page

    required property string icon
    required property string title
    required property string message
    required property OnboardingItemModel items
    required property int itemCount
    // The page the pager shows; rows that act when they come on screen follow it.
    readonly property bool current: SwipeView.isCurrentItem
    // Only a page at least partly in sight is shown: the pages beside it are laid out but out of sight, and
    // Tab must not reach their rows.
    visible: current || !SwipeView.view
             || Math.abs(x - (SwipeView.view.contentItem as ListView).contentX) < width
    // A page sliding in or out is in sight but not the one shown: its controls stay out of the Tab chain and
    // out of reach of keys meant for the shown page.
    enabled: current || !SwipeView.view

    // The row of the page that holds a text field, or null.
    function fieldRow() {
        for (let i = 0; i < rows.count; ++i) {
            const row = rows.itemAt(i)
            if (row !== null && row.item !== null && row.item.textField !== undefined)
                return row.item
        }
        return null
    }
    // Gives the page's field the keys; false when the page has none.
    function focusField() {
        const row = fieldRow()
        if (row !== null)
            row.textField.forceActiveFocus()
        return row !== null
    }
    function holdsField(item) {
        const row = fieldRow()
        return row !== null && item === row.textField
    }
    // Text typed while the keys were elsewhere on the page goes to its field, which takes the keys from then on.
    function typeIntoField(text) {
        const row = fieldRow()
        if (row !== null)
            row.type(text)
        return row !== null
    }

    // Up and Down scroll a page taller than the window by half its height, for the rows below the fold that
    // take no keys (the style preview); false at the end it would scroll past.
    function scroll(down) {
        const last = Math.max(0, scroller.contentHeight - scroller.height)
        const step = (down ? 0.5 : -0.5) * scroller.height
        const target = Math.max(0, Math.min(last, scroller.contentY + step))
        if (Math.abs(target - scroller.contentY) < 0.5)
            return false
        scroller.contentY = target
        return true
    }

    // Tab to a row below the fold scrolls to it.
    FocusInView { flickable: scroller }

    Flickable {
        id: scroller
        objectName: "welcomePageScroller"
        anchors.fill: parent
        contentWidth: width
        // At least as tall as the page, so a short page sits in the middle; 40 points stay free below.
        contentHeight: Math.max(column.implicitHeight + 40, height)
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        clip: true
        // A mouse has no swipe to find the rest of a long page: the bar shows while it can scroll.
        ScrollBar.vertical: ScrollBar { policy: scroller.contentHeight > scroller.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }

        ColumnLayout {
            id: column
            width: scroller.width
            y: Math.max(0, (scroller.contentHeight - 40 - implicitHeight) / 2)
            spacing: 20

            SymbolIcon {
                objectName: "onboardingPageSymbol"
                Layout.alignment: Qt.AlignHCenter
                symbol: page.icon
                size: page.itemCount > 0 ? 44 : 64
                color: AppTheme.readableTint(page.Material.accent, page.Material.theme === Material.Dark)
            }
            Label {
                objectName: "welcomePageTitle"
                Layout.fillWidth: true
                Layout.leftMargin: 24
                Layout.rightMargin: 24
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: page.title
                font.pixelSize: 28
                font.bold: true
            }
            Label {
                objectName: "welcomePageMessage"
                visible: page.message.length > 0
                Layout.fillWidth: true
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: page.message
                font.pixelSize: 16
                color: AppTheme.colors(page.Material.theme === Material.Dark).secondaryLabel
            }
            ColumnLayout {
                visible: page.itemCount > 0
                Layout.alignment: Qt.AlignHCenter
                Layout.fillWidth: true
                Layout.maximumWidth: 560
                Layout.leftMargin: 32
                Layout.rightMargin: 32
                Layout.topMargin: 8
                spacing: 12
                Repeater {
                    id: rows
                    model: page.items
                    delegate: OnboardingItemView { Layout.fillWidth: true; shown: page.current }
                }
            }
        }
    }
}
