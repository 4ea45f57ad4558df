pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Player
import Lumoret.Platform

// The subject quiz over the library: the picker sheet, the "Building your quiz…" overlay while the
// model picks the questions, and the "Couldn't Build Quiz" alert. A built quiz opens in the quiz cover.
Item {
    id: sheets

    required property SubjectQuizState subjectQuiz

    Popup {
        objectName: "subjectQuizPicker"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(480, parent ? parent.width - 48 : 480)
        height: Math.min(320, parent ? parent.height - 48 : 320)
        modal: true
        Overlay.modal: ModalDim {}
        padding: 0
        closePolicy: Popup.CloseOnEscape
        // The sheet takes the keys as it shows: what is typed goes into its field, Escape closes it.
        focus: true
        visible: sheets.subjectQuiz.showSubjectQuizPicker
        onClosed: sheets.subjectQuiz.showSubjectQuizPicker = false
        contentItem: Loader {
            focus: true
            // A fresh, empty field each time the sheet opens.
            active: sheets.subjectQuiz.showSubjectQuizPicker
            Component.onCompleted: setSource(Qt.resolvedUrl("SubjectQuizPicker.qml"), { subjectQuiz: sheets.subjectQuiz })
        }
    }

    Popup {
        objectName: "buildingOverlay"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        Overlay.modal: ModalDim {}
        closePolicy: Popup.NoAutoClose
        visible: sheets.subjectQuiz.isGeneratingSubjectQuiz
        background: Rectangle { color: Qt.rgba(0, 0, 0, 0.3) }
        contentItem: Item {
            Pane {
                anchors.centerIn: parent
                padding: 24
                Material.elevation: 6
                background: Rectangle { radius: 20; color: Qt.alpha(parent.Material.backgroundColor, 0.92) }
                ColumnLayout {
                    spacing: 12
                    BusyIndicator { running: true; Layout.alignment: Qt.AlignHCenter }
                    Label {
                        text: qsTr("Building your quiz\u2026")
                        font.pixelSize: 14
                        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                        Layout.alignment: Qt.AlignHCenter
                    }
                }
            }
        }
    }

    AlertDialog {
        objectName: "subjectQuizFailedAlert"
        title: qsTr("Couldn't Build Quiz")
        message: sheets.subjectQuiz.failureMessage
        visible: sheets.subjectQuiz.subjectQuizFailed
        onClosed: sheets.subjectQuiz.subjectQuizFailed = false
        Button { text: qsTr("OK"); flat: true; DialogButtonBox.buttonRole: DialogButtonBox.RejectRole } // qmllint disable type
    }
}
