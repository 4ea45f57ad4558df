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

    ClassroomHosting {
        id: hosting
        quizFile: screen.quizFile
        hostName: screen.hostName
    }

    // The game exists only once the hosting object is complete.
    Loader {
        anchors.fill: parent
        active: screen.host !== null
        sourceComponent: ClassroomProjectorView {
            host: screen.host
            // What the class reads (the joined count, the answers) ends above the controls.
            coveredBottom: panel.visible ? panel.height + 2 * panel.anchors.margins : 0
            onTapped: screen.controlsVisible = !screen.controlsVisible
        }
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

            readonly property bool inLobby: screen.host !== null && screen.host.phaseName === "lobby"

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
                            required property int index
                            required property var model
                            objectName: "nearbyStudent_" + index
                            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                            padding: 0
                            leftPadding: 12
                            rightPadding: 12
                            topPadding: 6
                            bottomPadding: 6
                            contentItem: Row {
                                spacing: 8
                                Label {
                                    text: model.display
                                    textFormat: Text.PlainText
                                    color: "white"
                                }
                                Label {
                                    objectName: "nearbyCode"
                                    readonly property string code: screen.host ? (screen.host.nearbyCodes[index] ?? "") : ""
                                    visible: code.length > 0
                                    text: code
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
                            onClicked: screen.host.inviteAt(index)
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
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                Button {
                    objectName: "exitHostingButton"
                    text: qsTr("Exit")
                    font.capitalization: Font.MixedCase
                    onClicked: screen.exitRequested()
                }
                Item { Layout.fillWidth: true }
                Button {
                    objectName: "phaseButton"
                    highlighted: true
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
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole
        }
    }

    function pressPhaseButton() {
        switch (host.phaseName) {
        case "lobby": host.start(); break
        case "question": host.reveal(); break
        case "reveal": host.next(); break
        case "finished": {
            const url = host.exportCSV()
            if (url.length > 0) {
                share.items = [url]
                share.popup()
            } else {
                exportFailed.open()
            }
            break
        }
        }
    }
}
