pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Teaching

// How nearby sending went, made by QuizShareSheets.
AlertDialog {
    id: alert
    required property QuizShareService share

    objectName: "quizSharingAlert"
    title: qsTr("Quiz Sharing")
    message: alert.share.statusMessage
    visible: alert.share.hasStatus && !alert.share.hasIncoming
    font.capitalization: Font.MixedCase
    onClosed: alert.share.clearStatus()
    Button {
        objectName: "quizSharingOk"
        text: qsTr("OK")
        flat: true
        DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
    }
}
