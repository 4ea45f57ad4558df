import QtQuick
import QtQuick.Controls
import Lumoret.Maker

// The spinner under the conversation while the model answers, its list's footer.
Item {
    id: working
    // Handed in by the conversation once the footer is made.
    property QuestionAssistant assistant: null
    readonly property ListView list: ListView.view as ListView

    width: working.list ? working.list.width - working.list.leftMargin - working.list.rightMargin : 0
    height: working.assistant !== null && working.assistant.working ? 48 : 0
    BusyIndicator {
        objectName: "workingIndicator"
        running: working.assistant !== null && working.assistant.working
        visible: running
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        width: 36
        height: 36
    }
}
