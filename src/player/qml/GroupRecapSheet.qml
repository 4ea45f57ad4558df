pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player

// The recap of a finished group, over the next question; only Continue closes it.
Popup {
    id: root

    required property QuizPlayer player

    readonly property QuizGroupRecap recap: root.player.recap

    modal: true
    Overlay.modal: ModalDim {}
    // While it is up the recap has the keys: nothing typed reaches the question behind it.
    focus: true
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase
    closePolicy: Popup.NoAutoClose
    visible: player.recap.shown
    width: Math.min(parent ? parent.width - 48 : 480, 480)
    height: Math.min(parent ? parent.height - 48 : 520, content.implicitHeight + topPadding + bottomPadding)
    padding: 24

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 16

        Label {
            objectName: "recapName"
            text: root.recap.name
            textFormat: Text.PlainText
            font.pixelSize: 22
            font.bold: true
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        Label {
            objectName: "recapScore"
            text: root.recap.scoreText
            font.pixelSize: 30
            font.bold: true
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "recapPerfect"
            visible: root.recap.perfect
            text: qsTr("Perfect! 🎉")
            font.pixelSize: 20
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "recapUngraded"
            visible: text.length > 0
            text: root.recap.ungradedNote
            textFormat: Text.PlainText
            font.pixelSize: 16
            opacity: 0.7
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
        ListView {
            objectName: "recapMissed"
            visible: count > 0
            clip: true
            model: root.recap.missed
            spacing: 10
            implicitHeight: contentHeight
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.minimumHeight: Math.min(contentHeight, 120)
            ScrollBar.vertical: ScrollBar {}
            delegate: ColumnLayout {
                id: missed
                required property string question
                required property string answer
                width: ListView.view.width
                spacing: 4
                Label {
                    text: missed.question
                    textFormat: Text.PlainText
                    font.bold: true
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                Label {
                    text: qsTr("Correct: %1").arg(missed.answer)
                    textFormat: Text.PlainText
                    opacity: 0.7
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
            }
        }
        AccentButton {
            objectName: "recapContinue"
            text: qsTr("Continue")
            font.bold: true
            Layout.fillWidth: true
            // Return continues, as the button is the sheet's only way on.
            focus: true
            Keys.onReturnPressed: root.player.recap.dismiss()
            Keys.onEnterPressed: root.player.recap.dismiss()
            onClicked: root.player.recap.dismiss()
        }
    }
}
