// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Teaching

// The student's side of the live classroom around the main window, for as long as the application runs:
// the invitation alert and the student's cover while taking part, each made the first time it shows.
Item {
    id: sheets

    required property ClassroomClient classroom

    LazySheet {
        wanted: sheets.classroom.invitation.pending
        sourceComponent: AlertDialog {
            objectName: "classInviteAlert"
            title: qsTr("Join class?")
            message: sheets.classroom.invitation.codeLine.length > 0
                ? sheets.classroom.invitation.message + "\n\n" + sheets.classroom.invitation.codeLine
                : sheets.classroom.invitation.message
            visible: sheets.classroom.invitation.pending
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
            onAccepted: sheets.classroom.acceptInvite()
            onRejected: sheets.classroom.declineInvite()
            onPresented: sheets.classroom.invitationPresented()
        }
    }

    LazySheet {
        wanted: sheets.classroom.invitation.lostReason.length > 0 && !sheets.classroom.active
        sourceComponent: AlertDialog {
            objectName: "classLostAlert"
            title: qsTr("Disconnected from the class")
            message: sheets.classroom.invitation.lostReason
            visible: message.length > 0 && !sheets.classroom.active
            font.capitalization: Font.MixedCase
            AccentButton {
                text: qsTr("OK")
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
            onAccepted: sheets.classroom.invitation.dismissLostReason()
            onRejected: sheets.classroom.invitation.dismissLostReason()
        }
    }

    LazySheet {
        wanted: sheets.classroom.active
        sourceComponent: ClassCover {
            objectName: "studentClassCover"
            visible: sheets.classroom.active
            contentItem: Loader {
                active: sheets.classroom.active
                sourceComponent: ClassroomPlayView { client: sheets.classroom }
            }
        }
    }
}
