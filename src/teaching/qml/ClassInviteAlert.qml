pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Teaching

// "Join class?": a teacher nearby invites this device, made by ClassroomStudentSheets.
AlertDialog {
    id: alert
    required property ClassroomClient classroom

    objectName: "classInviteAlert"
    title: qsTr("Join class?")
    message: alert.classroom.invitation.codeLine.length > 0
        ? alert.classroom.invitation.message + "\n\n" + alert.classroom.invitation.codeLine
        : alert.classroom.invitation.message
    visible: alert.classroom.invitation.pending
    font.capitalization: Font.MixedCase
    Button {
        objectName: "declineClass"
        text: qsTr("Decline")
        flat: true
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
    }
    AccentButton {
        objectName: "joinClass"
        text: qsTr("Join")
        // Joining remembers the teacher's device.
        AlertButton.effect: AlertButton.Trusts
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
    }
    onAccepted: alert.classroom.acceptInvite()
    onRejected: alert.classroom.declineInvite()
    onPresented: alert.classroom.invitationPresented()
}
