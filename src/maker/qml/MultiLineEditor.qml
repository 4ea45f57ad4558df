import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material

// A multi-line answer box outlined by a thin rounded frame; grows with its text.
Rectangle {
    id: box

    property alias text: area.text
    property alias font: area.font
    property alias area: area
    signal edited(string text)

    implicitHeight: Math.max(120, area.implicitHeight)
    radius: 8
    color: "transparent"
    border.width: area.activeFocus ? 2 : 1
    border.color: area.activeFocus ? box.Material.accent
                                   : Qt.rgba(box.Material.secondaryTextColor.r, box.Material.secondaryTextColor.g,
                                             box.Material.secondaryTextColor.b, 0.3)

    TextArea {
        id: area
        anchors.fill: parent
        leftPadding: 10
        rightPadding: 10
        topPadding: 8
        bottomPadding: 8
        wrapMode: TextEdit.Wrap
        textFormat: TextEdit.PlainText
        selectByMouse: true
        background: null
        onTextChanged: if (activeFocus) box.edited(text)
        // Tab moves on to the next field, as in the single-line ones, rather than typing a tab.
        Keys.onTabPressed: area.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
        Keys.onBacktabPressed: area.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    }
}
