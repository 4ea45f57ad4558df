pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Voice

// The voice quiz's intro, made by VoiceQuizView.
ColumnLayout {
    id: view
    required property VoiceQuizView screen
    required property VoiceQuiz quiz

    objectName: "voiceIntro"
    spacing: 24
    Item { Layout.fillHeight: true }
    VoiceBadge {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 140
        implicitHeight: 140
        color: Qt.alpha(Material.accent, 0.15)
        symbol: "waveform.circle.fill"
        symbolSize: 84
        symbolColor: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
    }
    ColumnLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 8
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Voice Quiz")
            font.pixelSize: 34
            font.bold: true
        }
        Label {
            objectName: "voiceQuestionCount"
            Layout.alignment: Qt.AlignHCenter
            text: view.quiz.intro.questionCountText
            font.pixelSize: 20
            opacity: 0.7
        }
    }
    Label {
        Layout.fillWidth: true
        Layout.leftMargin: 36
        Layout.rightMargin: 36
        text: qsTr("I'll read each question aloud. Type your answer or click the microphone and speak.")
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 15
        opacity: 0.7
    }
    RowLayout {
        objectName: "voicePermissionLabel"
        visible: view.quiz.intro.permissionText.length > 0
        Layout.alignment: Qt.AlignHCenter
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        SymbolIcon { symbol: "exclamationmark.triangle.fill"; size: 14; color: "red" }
        Label {
            text: view.quiz.intro.permissionText
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            font.pixelSize: 13
            color: "red"
        }
    }
    Item { Layout.fillHeight: true }
    RowLayout {
        objectName: "voiceCheckingModel"
        visible: view.quiz.intro.checkingModel
        Layout.alignment: Qt.AlignHCenter
        spacing: 8
        BusyIndicator { running: parent.visible; implicitWidth: 22; implicitHeight: 22 }
        Label { text: qsTr("Checking the on-device AI…"); font.pixelSize: 13; opacity: 0.7 }
    }
    Button {
        objectName: "voiceStart"
        Layout.fillWidth: true
        Layout.maximumWidth: 560
        Layout.alignment: Qt.AlignHCenter
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.bottomMargin: 24
        highlighted: true
        enabled: view.quiz.intro.canStart
        topPadding: 16
        bottomPadding: 16
        contentItem: RowLayout {
            spacing: 8
            Item { Layout.fillWidth: true }
            SymbolIcon { symbol: "play.fill"; size: 20; color: enabled ? AppTheme.textOn(view.screen.Material.accent) : Material.hintTextColor }
            Label {
                text: qsTr("Start Voice Quiz")
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: enabled ? AppTheme.textOn(view.screen.Material.accent) : Material.hintTextColor
            }
            Item { Layout.fillWidth: true }
        }
        onClicked: view.quiz.startVoiceQuiz()
        FocusMark {}
    }
}
