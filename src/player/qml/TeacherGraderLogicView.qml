pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player

// "Grader Logic": what the on-device model is told about one question.
Popup {
    id: root

    required property PlayerQuestion question

    modal: true
    Overlay.modal: ModalDim {}
    // Up front it has the keys, so Escape closes it rather than reaching the quiz behind.
    focus: true
    width: Math.min(parent ? parent.width - 48 : 640, 640)
    height: Math.min(parent ? parent.height - 48 : 600, 600)
    padding: 0

    readonly property var sections: [
        { heading: qsTr("Question"), body: root.question.teacherQuestion },
        { heading: root.question.teacherAnswerIsCode ? qsTr("Reference code") : qsTr("Reference answer"),
          body: root.question.teacherAnswer },
        { heading: qsTr("Grading instructions given to the on-device model"),
          body: root.question.graderInstructions !== "" ? root.question.graderInstructions
                                                        : qsTr("This question is graded by exact match.") },
        { heading: qsTr("What the model receives"),
          body: qsTr("The question, the reference answer/code, and the student's answer. It returns a single true/false. If the model is unavailable, the question is skipped and not counted.") }
    ]

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        ToolBar {
            Layout.fillWidth: true
            Material.background: "transparent"
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                Item { Layout.preferredWidth: done.implicitWidth }
                Label {
                    text: qsTr("Grader Logic")
                    font.pixelSize: 17
                    font.bold: true
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                }
                ToolButton { id: done; text: qsTr("Done"); onClicked: root.close() }
            }
        }
        ScrollView {
            id: scroll
            clip: true
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true
            ColumnLayout {
                width: scroll.availableWidth - 32
                x: 16
                spacing: 16
                Item { Layout.preferredHeight: 4 }
                Repeater {
                    model: root.sections
                    delegate: ColumnLayout {
                        id: section
                        required property var modelData
                        spacing: 6
                        Layout.fillWidth: true
                        Label { text: section.modelData.heading; font.pixelSize: 12; font.bold: true; opacity: 0.7 }
                        TextEdit {
                            text: section.modelData.body
                            textFormat: Text.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: Text.Wrap
                            color: Material.foreground
                            font.pixelSize: 14
                            Layout.fillWidth: true
                        }
                    }
                }
                Item { Layout.preferredHeight: 8 }
            }
        }
    }
}
