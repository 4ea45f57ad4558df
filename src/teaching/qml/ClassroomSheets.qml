import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching

// The live classroom around the library: discoverable under the display name, the invitation alert,
// the student's cover while taking part, and the teacher's cover while hosting.
Item {
    id: sheets

    required property ClassroomClient classroom
    // The quiz hosted from the library (none: not hosting), and the teacher's display name.
    required property string hostQuizFile
    required property string hostQuizTitle
    required property string displayName
    signal hostingEnded()

    AlertDialog {
        id: invite
        objectName: "classInviteAlert"
        title: qsTr("Join class?")
        message: sheets.classroom.inviteMessage
        visible: sheets.classroom.hasInvite
        font.capitalization: Font.MixedCase
        Button {
            text: qsTr("Decline")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole
        }
        Button {
            objectName: "joinClass"
            text: qsTr("Join")
            highlighted: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
        onAccepted: sheets.classroom.acceptInvite()
        onRejected: sheets.classroom.declineInvite()
    }

    component Cover: Popup {
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        Overlay.modal: ModalDim {}
        padding: 0
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: Material.backgroundColor }
        font.capitalization: Font.MixedCase
    }

    Cover {
        objectName: "studentClassCover"
        visible: sheets.classroom.active
        contentItem: Loader {
            active: sheets.classroom.active
            sourceComponent: ClassroomPlayView { client: sheets.classroom }
        }
    }

    Cover {
        objectName: "hostClassCover"
        visible: sheets.hostQuizFile.length > 0
        // Built anew for every hosted quiz; gone (and the game stopped) once hosting ends.
        contentItem: Loader {
            active: sheets.hostQuizFile.length > 0
            sourceComponent: ClassroomHostView {
                quizFile: sheets.hostQuizFile
                hostName: sheets.displayName
                onExitRequested: sheets.hostingEnded()
            }
        }
    }
}
