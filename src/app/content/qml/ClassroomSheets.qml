import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Content

// The live classroom around the library: discoverable under the display name, the invitation alert,
// the student's cover while taking part, and the teacher's cover while hosting.
Item {
    id: sheets

    required property ContentViewState state
    readonly property ClassroomClient classroom: state.classroom

    Dialog {
        id: invite
        objectName: "classInviteAlert"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent ? parent.width - 48 : 380, 380)
        modal: true
        title: qsTr("Join class?")
        visible: sheets.classroom.hasInvite
        font.capitalization: Font.MixedCase
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: sheets.classroom.inviteMessage
        }
        footer: DialogButtonBox {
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
        padding: 0
        closePolicy: Popup.NoAutoClose
        background: Rectangle { color: Material.backgroundColor }
        font.capitalization: Font.MixedCase
    }

    Cover {
        objectName: "studentClassCover"
        visible: sheets.classroom.active
        contentItem: ContentPlaceholder {
            title: qsTr("Class")
            symbol: "person.3.fill"
            detail: sheets.classroom.joining ? qsTr("Joining…") : ""
            showDone: true
            onDone: sheets.classroom.reset()
        }
    }

    Cover {
        objectName: "hostClassCover"
        visible: sheets.state.hostQuizFile.length > 0
        contentItem: ContentPlaceholder {
            title: sheets.state.hostQuizTitle
            symbol: "person.3.fill"
            detail: qsTr("Hosted by %1").arg(sheets.state.myDisplayName.length > 0 ? sheets.state.myDisplayName : qsTr("Teacher"))
            showDone: true
            onDone: sheets.state.endHosting()
        }
    }
}
