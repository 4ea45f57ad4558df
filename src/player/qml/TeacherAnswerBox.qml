import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// A teacher's view of the current question's answer, its wrong options and how it is graded.
Pane {
    id: root

    required property PlayerQuestion question

    // The "How this is graded" sheet went: whoever had the keys before takes them again.
    signal sheetClosed()

    Material.elevation: 1
    padding: 16

    ColumnLayout {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 8

        RowLayout {
            spacing: 4
            SymbolIcon { symbol: "checkmark.seal.fill"; size: 14; color: AppTheme.colors(root.Material.theme === Material.Dark).correct }
            Label { text: qsTr("Answer"); font.pixelSize: 12; font.bold: true; color: AppTheme.colors(root.Material.theme === Material.Dark).correct }
        }
        Label {
            objectName: "teacherAnswerText"
            text: root.question.teacherAnswer
            textFormat: Text.PlainText
            // The pane's own family otherwise: after a code question the label's would still be monospace.
            font.family: root.question.teacherAnswerIsCode ? "monospace" : root.font.family
            font.pixelSize: root.question.teacherAnswerIsCode ? 13 : 15
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Label {
            visible: root.question.teacherWrongOptions !== ""
            text: qsTr("Wrong options: ") + root.question.teacherWrongOptions
            textFormat: Text.PlainText
            font.pixelSize: 12
            opacity: 0.7
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Button {
            objectName: "howGradedButton"
            visible: root.question.graderInstructions !== ""
            flat: true
            font.pixelSize: 12
            contentItem: RowLayout {
                spacing: 4
                SymbolIcon { symbol: "brain"; size: 16; color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) }
                Label { text: qsTr("How this is graded"); font.pixelSize: 12; color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) }
            }
            onClicked: logic.open()
        }
    }

    TeacherGraderLogicView {
        id: logic
        objectName: "graderLogicSheet"
        onClosed: root.sheetClosed()
        question: root.question
        parent: Overlay.overlay
        anchors.centerIn: Overlay.overlay
    }
}
