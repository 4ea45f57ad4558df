pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Planner

// "New Exam": the sheet in which one new exam is entered. Every opening starts a fresh form; Save hands the
// exam to the planner, Cancel (or closing the sheet) drops what was typed.
Dialog {
    id: sheet
    objectName: "addExamView"

    // The library's quizzes an exam can be linked to, by their paths inside it.
    property var quizFiles: []

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 32 : 460, 460)
    height: Math.min(parent ? parent.height - 32 : 680, 680)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    font.capitalization: Font.MixedCase

    readonly property AddExamForm form: (content.item as AddExamFormView)?.form ?? null

    header: SheetHeader {
        title: qsTr("New Exam")
        leading: Button {
            objectName: "addExamCancel"
            text: qsTr("Cancel")
            flat: true
            onClicked: sheet.close()
        }
        trailing: AccentButton {
            objectName: "addExamSave"
            text: qsTr("Save")
            flat: true
            enabled: sheet.form !== null && sheet.form.canSave
            onClicked: if (sheet.form.save()) sheet.close()
        }
    }

    contentItem: Loader {
        id: content
        active: sheet.visible
        Component.onCompleted: setSource(Qt.resolvedUrl("AddExamFormView.qml"), { sheet: sheet })
    }
}
