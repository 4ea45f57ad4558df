import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform
import QtQuick.Layouts
import Lumoret.Player

// Names the subject of a subject quiz. Start hands the text, as typed, to submitted(); the presenter
// closes the sheet. Cancel only asks to be dismissed.
Page {
    id: root

    signal submitted(string subject)
    signal dismissed()

    property alias subject: field.text
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            ToolButton { objectName: "subjectCancel"; text: qsTr("Cancel"); onClicked: root.dismissed() }
            Label {
                text: qsTr("Subject Quiz")
                font.pixelSize: 17
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            ToolButton {
                objectName: "subjectStart"
                text: qsTr("Start")
                font.bold: true
                enabled: !PlayerTextHelper.isBlank(field.text)
                onClicked: root.submitted(field.text)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 8
        Label {
            text: qsTr("Subject")
            font.pixelSize: 13
            font.bold: true
            font.capitalization: Font.AllUppercase
            color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
        }
        TextField {
            id: field
            objectName: "subjectField"
            placeholderText: qsTr("e.g. World War II, Cell Biology, Algebra")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            Layout.fillWidth: true
            // Typing goes into the field as soon as the sheet shows.
            focus: true
            Component.onCompleted: forceActiveFocus()
        }
        Item { Layout.fillHeight: true }
    }
}
