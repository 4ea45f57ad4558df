import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core

// Asked when the application quits while a maker holds changes it can save: "Save" quits once the file is
// written (the maker calls saveEnded), "Discard" quits as it is, "Cancel" keeps the application running.
// The maker may be out of sight (a quiz runs over it), so the alert names the quiz.
AlertDialog {
    id: sheet
    objectName: "makerQuitAlert"

    // Changes not saved that a save would keep: a draft that can't be saved is not asked about.
    required property bool holdsWork
    required property string quizName
    // The window the maker is in.
    required property var hostWindow
    // Start the save, then call saveEnded with how it ended.
    signal saveRequested()

    property string answer: ""
    property bool saving: false

    function saveEnded(written) {
        if (!saving)
            return
        saving = false
        if (written)
            guard.agree()
        else
            guard.refuse()
    }

    readonly property QuitGuard guard: QuitGuard {
        holdsWork: sheet.holdsWork
        window: sheet.hostWindow
        onAskRequested: {
            sheet.open()
            if (sheet.hostWindow) {
                sheet.hostWindow.show()
                sheet.hostWindow.raise()
                sheet.hostWindow.requestActivate()
            }
        }
    }

    title: qsTr("Save This Quiz Before Quitting?")
    message: qsTr("Your changes to \u201C%1\u201D will be lost if you don't save them.").arg(quizName)
    onAboutToShow: answer = ""
    onClosed: {
        if (answer === "save") {
            saving = true
            sheet.saveRequested()
        } else if (answer === "discard") {
            guard.agree()
        } else {
            guard.refuse()
        }
    }

    Button {
        objectName: "quitCancelButton"
        text: qsTr("Cancel")
        flat: true
        onClicked: { sheet.answer = "cancel"; sheet.close() }
    }
    Button {
        objectName: "quitDiscardButton"
        text: qsTr("Discard")
        flat: true
        AlertButton.effect: AlertButton.Destroys
        Material.foreground: Material.Red
        onClicked: { sheet.answer = "discard"; sheet.close() }
    }
    Button {
        objectName: "quitSaveButton"
        text: qsTr("Save")
        flat: true
        onClicked: { sheet.answer = "save"; sheet.close() }
    }
}
