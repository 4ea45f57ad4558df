pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Teaching

// The class this device took part in is gone, made by ClassroomStudentSheets.
AlertDialog {
    id: alert
    required property ClassroomClient classroom

    objectName: "classLostAlert"
    title: qsTr("Disconnected from the class")
    message: alert.classroom.invitation.lostReason
    visible: message.length > 0 && !alert.classroom.active
    font.capitalization: Font.MixedCase
    AccentButton {
        text: qsTr("OK")
        DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
    }
    onAccepted: alert.classroom.invitation.dismissLostReason()
    onRejected: alert.classroom.invitation.dismissLostReason()
}
