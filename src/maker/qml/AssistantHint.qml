import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Maker
import Lumoret.Platform

// The assistant's hint above an empty conversation, its list's header.
Item {
    id: hint
    // Handed in by the conversation once the header is made.
    property QuestionAssistant assistant: null
    readonly property ListView list: ListView.view as ListView
    readonly property bool shown: hint.assistant !== null && hint.assistant.messageCount === 0

    width: hint.list ? hint.list.width - hint.list.leftMargin - hint.list.rightMargin : 0
    // The list keeps room for its header even when hidden; the text's height is read from a child, so that
    // setting this height never makes the text lay itself out again.
    height: hint.shown ? hintText.implicitHeight : 0

    Label {
        id: hintText
        width: hint.width
        // Not the effective visibility, which also follows the list's while the model is asked.
        visible: hint.shown
        text: hint.assistant ? hint.assistant.hintText : ""
        wrapMode: Text.Wrap
        font.pixelSize: 14
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }
}
