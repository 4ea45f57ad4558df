import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Maker
import Lumoret.Platform

// The assistant's hint above an empty conversation, its list's header.
Label {
    id: hint
    // Handed in by the conversation once the header is made.
    property QuestionAssistant assistant: null
    readonly property ListView list: ListView.view as ListView

    width: hint.list ? hint.list.width - hint.list.leftMargin - hint.list.rightMargin : 0
    visible: hint.assistant !== null && hint.assistant.messageCount === 0
    // Not the effective visibility, which also follows the list's while the model is asked.
    height: hint.assistant !== null && hint.assistant.messageCount === 0 ? implicitHeight : 0
    text: hint.assistant ? hint.assistant.hintText : ""
    wrapMode: Text.Wrap
    font.pixelSize: 14
    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
}
