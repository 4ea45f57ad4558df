pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Library
import Lumoret.Core
import Lumoret.Platform

// What a tap on a library file offers: open it in quiz, study or voice, its answer key, hosting it,
// sending it nearby. The entries and their conditions come from `options`; a choice closes the dialog
// and asks the library state for it. Sending has no screen here yet: sendToNearbyChosen carries it out.
Dialog {
    id: dialog
    objectName: "openOptionsDialog"

    required property LibraryScreenState state
    property alias ankiMode: optionsModel.ankiMode
    property alias voiceEnabled: optionsModel.voiceEnabled
    readonly property OpenOptionsModel options: optionsModel

    signal sendToNearbyChosen(string path)

    function openFor(path) {
        optionsModel.openFor(path)
        open()
    }

    function choose(choice) {
        const path = optionsModel.file
        close()
        switch (choice) {
        case OpenOptionsModel.OpenInQuiz: dialog.state.openInQuiz(path); break
        case OpenOptionsModel.OpenInStudy: dialog.state.openInStudy(path); break
        case OpenOptionsModel.OpenInVoice: dialog.state.openVoice(path); break
        case OpenOptionsModel.AnswerKey: dialog.state.openAnswerKey(path); break
        case OpenOptionsModel.HostInClassroom: dialog.state.hostQuizFromFile(path); break
        case OpenOptionsModel.SendToNearby: dialog.sendToNearbyChosen(path); break
        }
    }

    OpenOptionsModel { id: optionsModel }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(340, (parent ? parent.width : 340) - 48)
    modal: true
    Overlay.modal: ModalDim {}
    // The keys come to the entries while the dialog shows.
    focus: true
    padding: 8
    topPadding: 8
    font.capitalization: Font.MixedCase
    onClosed: optionsModel.clear()
    // The first entry has the keys as the dialog shows, marked, so Return chooses it without a Tab first.
    onOpened: {
        const first = entries.itemAt(0)
        if (first)
            first.forceActiveFocus(Qt.TabFocusReason)
    }

    // File names are never read as markup.
    header: Label {
        objectName: "openOptionsTitle"
        visible: text.length > 0
        text: optionsModel.title
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideMiddle
        padding: 16
        bottomPadding: 4
        font.pixelSize: 13
        color: AppTheme.colors(dialog.Material.theme === Material.Dark).secondaryLabel
    }

    contentItem: ColumnLayout {
        spacing: 0
        Repeater {
            id: entries
            model: optionsModel
            delegate: Button {
                id: entry
                required property int choice
                required property string title
                required property bool isCancel
                objectName: "openOption_" + entry.choice
                Layout.fillWidth: true
                flat: true
                text: entry.title
                font.bold: entry.isCancel
                onClicked: dialog.choose(entry.choice)
                // A button answers Space only; Return and Enter choose the focused entry too.
                Keys.onReturnPressed: dialog.choose(entry.choice)
                Keys.onEnterPressed: dialog.choose(entry.choice)
                FocusMark {}
            }
        }
    }
}
