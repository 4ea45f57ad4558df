pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Teaching

// An offer of a quiz from a device nearby, made by QuizShareSheets.
AlertDialog {
    id: alert
    required property QuizShareSheets sheets

    objectName: "incomingQuizAlert"
    title: qsTr("Incoming Quiz")
    message: alert.sheets.share.incomingCode.length > 0
        ? alert.sheets.share.incomingMessage + "\n\n" + qsTr("Code %1: the sender's screen shows the same beside this device's name.").arg(alert.sheets.share.incomingCode)
        : alert.sheets.share.incomingMessage
    visible: alert.sheets.share.hasIncoming && !alert.sheets.quizRunning
    // Only the buttons end the offer.
    closePolicy: Popup.NoAutoClose
    font.capitalization: Font.MixedCase
    Button {
        objectName: "declineIncomingQuiz"
        text: qsTr("Decline")
        flat: true
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
    }
    AccentButton {
        objectName: "acceptIncomingQuiz"
        text: qsTr("Accept")
        AlertButton.effect: AlertButton.Trusts
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
    }
    onAccepted: alert.sheets.share.respondToOffer(true)
    onRejected: alert.sheets.share.respondToOffer(false)
    onPresented: alert.sheets.share.offerPresented()
}
