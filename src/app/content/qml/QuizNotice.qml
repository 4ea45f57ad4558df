import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Platform

// What a tool shows in place of its screen while the window's quiz runs.
Item {
    id: notice
    required property string message

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 6
        Label {
            objectName: "quizNoticeTitle"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Quiz in Progress")
            font.pixelSize: 26
            font.bold: true
        }
        Label {
            objectName: "quizNoticeMessage"
            Layout.alignment: Qt.AlignHCenter
            text: notice.message
            textFormat: Text.PlainText
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
    }
}
