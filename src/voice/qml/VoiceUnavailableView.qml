pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Voice

// Why the voice quiz cannot run here, made by VoiceQuizView.
ColumnLayout {
    id: view
    required property VoiceQuizView screen
    required property VoiceQuiz quiz

    objectName: "voiceUnavailable"
    spacing: 18
    Item { Layout.fillHeight: true }
    VoiceBadge {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 120
        implicitHeight: 120
        color: Qt.alpha(Material.foreground, 0.1)
        symbol: "apple.intelligence.badge.xmark"
        symbolSize: 54
        symbolColor: Qt.alpha(Material.foreground, 0.6)
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: qsTr("Voice Quiz Unavailable")
        font.pixelSize: 28
        font.bold: true
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 30
        Layout.rightMargin: 30
        text: qsTr("Voice Quiz requires on-device AI (a local language model server) to be set up.")
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        opacity: 0.7
    }
    Label {
        objectName: "voiceUnavailableReason"
        Layout.fillWidth: true
        Layout.leftMargin: 30
        Layout.rightMargin: 30
        visible: text.length > 0
        text: view.quiz.unavailableReason
        textFormat: Text.PlainText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        opacity: 0.7
    }
    Item { Layout.fillHeight: true }
    AccentButton {
        objectName: "voiceLeave"
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 24
        text: qsTr("Leave")
        font.capitalization: Font.MixedCase
        onClicked: view.screen.leave()
    }
}
