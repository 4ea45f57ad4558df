pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching

// The teacher's screen of a live class: the projector view with the controls in a dark panel over its
// bottom edge; a tap on the projector view hides or shows the panel. The game is made from the quiz file
// when the screen is built and stops when the screen goes away.
Item {
    id: screen
    objectName: "classroomHostView"

    required property string quizFile
    property string hostName
    // "Exit": whoever shows the screen closes it.
    signal exitRequested()

    property bool controlsVisible: true
    readonly property ClassroomHost host: hosting.host
    // What the control panel covers of the projector view's bottom edge.
    readonly property real panelCover: panel.visible ? panel.height + 2 * panel.anchors.margins : 0

    ClassroomHosting {
        id: hosting
        quizFile: screen.quizFile
        hostName: screen.hostName
    }

    // The game exists only once the hosting object is complete.
    Loader {
        anchors.fill: parent
        active: screen.host !== null
        Component.onCompleted: setSource(Qt.resolvedUrl("HostProjectorView.qml"), { screen: screen })
    }

    Rectangle {
        id: panel
        objectName: "classroomControlPanel"
        visible: screen.controlsVisible && screen.host !== null
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        height: rows.implicitHeight + 32
        radius: 16
        color: Qt.rgba(0, 0, 0, 0.65)
        Material.theme: Material.Dark
        Material.foreground: "white"

        ColumnLayout {
            id: rows
            anchors.fill: parent
            anchors.margins: 16
            spacing: 10

            readonly property bool inLobby: screen.host !== null && screen.host.phase === ClassroomHost.Phase.Lobby

            RowLayout {
                visible: rows.inLobby
                Layout.fillWidth: true
                Label {
                    text: qsTr("Nearby students")
                    color: "white"
                    font.pixelSize: 15
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "inviteAllButton"
                    text: qsTr("Invite all")
                    font.capitalization: Font.MixedCase
                    enabled: screen.host !== null && screen.host.nearby.length > 0
                    onClicked: screen.host.inviteAll()
                    FocusMark {}
                }
            }
            ScrollView {
                visible: rows.inLobby
                Layout.fillWidth: true
                Layout.preferredHeight: 40
                ScrollBar.horizontal.policy: ScrollBar.AlwaysOff
                contentHeight: availableHeight
                Row {
                    spacing: 8
                    height: parent.height
                    Label {
                        objectName: "lookingForStudents"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: screen.host !== null && screen.host.nearby.length === 0
                        text: qsTr("Looking for students with Lumoret open…")
                        color: "white"
                        opacity: 0.7
                        font.pixelSize: 13
                    }
                    Repeater {
                        model: screen.host ? screen.host.nearbyLabels : null
                        delegate: AbstractButton {
                            id: nearbyStudent
                            required property int index
                            required property var model
                            objectName: "nearbyStudent_" + index
                            // The code the student's screen shows, once the student has one.
                            readonly property string code: screen.host ? (screen.host.nearbyCodes[index] ?? "") : ""
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            padding: 0
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 6
                            bottomPadding: 6
                            contentItem: Row {
                                spacing: 8
                                Label {
                                    text: nearbyStudent.model.display
                                    textFormat: Text.PlainText
                                    color: "white"
                                }
                                Label {
                                    objectName: "nearbyCode"
                                    readonly property string code: nearbyStudent.code
                                    readonly property string note: screen.host ? (screen.host.nearbyNotes[nearbyStudent.index] ?? "") : ""
                                    visible: text.length > 0
                                    // Named as what it is for: read against the student's screen. The note stays
                                    // beside it until the teacher says the codes match.
                                    text: code.length === 0 ? note
                                          : note.length === 0 ? qsTr("Code %1").arg(code)
                                          : qsTr("Code %1").arg(code) + " \u00B7 " + note
                                    textFormat: Text.PlainText
                                    color: "white"
                                    opacity: 0.7
                                    font.family: "monospace"
                                }
                            }
                            background: Rectangle {
                                radius: 16
                                color: Qt.rgba(1, 1, 1, 0.2)
                            }
                            FocusMark { controlRadius: 16 }
                            Accessible.description: qsTr("Compare the code with the one on the student's screen")
                            ToolTip.visible: hovered && screen.host !== null && nearbyStudent.code.length > 0
                            ToolTip.text: qsTr("Click when the student's screen shows the same code")
                            ToolTip.delay: 500
                            // Invites; once the connection's code is known, asks whether it matches instead.
                            onClicked: {
                                if (screen.host.canConfirmCodeAt(nearbyStudent.index))
                                    codeCheck.ask(nearbyStudent.index)
                                else
                                    screen.host.inviteAt(nearbyStudent.index)
                            }
                        }
                    }
                }
            }
            Label {
                objectName: "inviteError"
                visible: rows.inLobby && text.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screen.host ? screen.host.inviteError : ""
                color: "white"
                font.bold: true
                font.pixelSize: 13
            }
            Label {
                objectName: "discoveryStatus"
                visible: rows.inLobby && text.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screen.host ? screen.host.discoveryStatus : ""
                color: "white"
                opacity: 0.7
                font.pixelSize: 13
            }
            Label {
                objectName: "handOutError"
                visible: text.length > 0
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: screen.host ? screen.host.handOutError : ""
                color: "white"
                font.bold: true
                font.pixelSize: 13
            }
            Switch {
                objectName: "allowStudentSaveSwitch"
                visible: rows.inLobby
                text: qsTr("Let students save the quiz at the end")
                checked: screen.host !== null && screen.host.settings.allowStudentSave
                onToggled: screen.host.settings.allowStudentSave = checked
                FocusMark { controlRadius: 12 }
            }
            RowLayout {
                visible: rows.inLobby
                Layout.fillWidth: true
                Label {
                    objectName: "timePerQuestion"
                    Layout.fillWidth: true
                    text: qsTr("Time per question: %1s").arg(screen.host ? screen.host.settings.secondsPerQuestion : 0)
                    color: "white"
                }
                SpinBox {
                    from: 5
                    to: 120
                    stepSize: 5
                    value: screen.host ? screen.host.settings.secondsPerQuestion : 20
                    onValueModified: screen.host.settings.secondsPerQuestion = value
                    FocusMark {}
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Button {
                    objectName: "exitHostingButton"
                    text: qsTr("Exit")
                    font.capitalization: Font.MixedCase
                    onClicked: screen.exitHosting()
                    FocusMark {}
                }
                Item { Layout.fillWidth: true }
                AccentButton {
                    objectName: "phaseButton"
                    font.capitalization: Font.MixedCase
                    text: screen.host ? screen.host.phaseButtonText : ""
                    enabled: screen.host !== null && screen.host.phaseButtonEnabled
                    onClicked: screen.pressPhaseButton()
                }
            }
        }
    }

    // A quiz that could not be loaded any more: say so and let the teacher leave.
    SectionPlaceholder {
        anchors.fill: parent
        visible: screen.host === null
        title: qsTr("Can’t host this quiz")
        symbol: "person.3.fill"
        showDone: true
        onDone: screen.exitRequested()
    }

    ShareSheet {
        id: share
        objectName: "resultsShareSheet"
    }

    AlertDialog {
        id: exportFailed
        objectName: "exportFailedAlert"
        title: qsTr("Couldn’t Export Results")
        message: screen.host ? screen.host.exportError : ""
        font.capitalization: Font.MixedCase
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    // A running class is never lost to one click: the teacher is asked, and ending it shows the final
    // results with their export instead of closing the screen.
    function exitHosting() {
        if (host !== null && host.running)
            endClassCheck.open()
        else
            exitRequested()
    }

    AlertDialog {
        id: endClassCheck
        objectName: "endClassAlert"
        title: qsTr("End the class?")
        message: qsTr("The results so far are kept.")
        font.capitalization: Font.MixedCase
        Button {
            objectName: "keepClassButton"
            text: qsTr("Keep Playing")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        AccentButton {
            objectName: "endClassButton"
            text: qsTr("End Class")
            AlertButton.effect: AlertButton.Destroys
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
        onAccepted: screen.host.endClass()
    }

    function pressPhaseButton() {
        if (!host.finished) {
            host.advance()
            return
        }
        const url = host.exportCSV()
        if (url.length > 0) {
            share.items = [url]
            share.popup()
        } else {
            exportFailed.open()
        }
    }

    // The teacher says a student's code matches: only then is the device known at the next class.
    AlertDialog {
        id: codeCheck
        objectName: "codeCheckAlert"
        property int nearbyIndex: -1
        function ask(index) {
            nearbyIndex = index
            const name = screen.host.nearby[index] ?? ""
            title = qsTr("Compare Codes")
            message = qsTr("Does %1\u2019s screen show the code %2? Say so only if it does: this device is then known as %1 at the next class.")
                      .arg(name).arg(screen.host.nearbyCodes[index] ?? "")
            open()
        }
        Button {
            objectName: "codesDifferButton"
            text: qsTr("Not Now")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            objectName: "codesMatchButton"
            text: qsTr("Codes Match")
            flat: true
            AlertButton.effect: AlertButton.Trusts
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
        onAccepted: screen.host.confirmCodeAt(nearbyIndex)
    }
}
