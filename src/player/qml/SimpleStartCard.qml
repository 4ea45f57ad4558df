import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The big single-button start screen for young learners.
Item {
    id: root

    required property QuizPlayer player
    required property LumoretViewModel viewModel

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: 40
        anchors.rightMargin: 40
        anchors.bottomMargin: 40
        spacing: 24

        Item { Layout.fillHeight: true }

        SymbolIcon {
            symbol: "gamecontroller.fill"
            size: 70
            color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            objectName: "startCardTitle"
            text: root.player.setup.title
            textFormat: Text.PlainText
            font.pixelSize: 34
            font.weight: Font.Black
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
        }
        Label {
            objectName: "startCardCount"
            text: root.player.setup.allQuestionsText
            font.pixelSize: 20
            opacity: 0.7
            Layout.alignment: Qt.AlignHCenter
        }

        Item { Layout.fillHeight: true }

        AccentButton {
            id: startButton
            objectName: "startCardButton"
            text: qsTr("Start! 🚀")
            font.pixelSize: 26
            font.bold: true
            enabled: root.viewModel.run.questionCount > 0
            topPadding: 18
            bottomPadding: 18
            Layout.fillWidth: true
            Layout.maximumWidth: 520
            Layout.alignment: Qt.AlignHCenter
            onClicked: root.player.setup.startFromSimpleCard()
            // The card's one action has the keys as it shows: Return or Space starts, and the mark says so.
            Component.onCompleted: if (visible) forceActiveFocus(Qt.TabFocusReason)
            Keys.onReturnPressed: if (enabled) clicked()
            Keys.onEnterPressed: if (enabled) clicked()
        }
    }
}
