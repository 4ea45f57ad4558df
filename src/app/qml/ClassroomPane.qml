pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Teaching
import Lumoret.Platform

// The Classroom section: pick one quiz and host a live class with it over the whole window.
Page {
    id: pane
    objectName: "classroomPane"

    property alias hostName: host.hostName
    property var nameFilters: []
    readonly property alias classroom: host

    MacClassroomPane { id: host }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 460)
        spacing: 16

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: "person.3.fill"
            size: 56
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Classroom")
            font.pixelSize: 28
            font.weight: Font.Bold
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: qsTr("Pick a quiz to host. Students get an invite and accept to join.")
            opacity: 0.65
        }
        AccentButton {
            objectName: "chooseQuizToHostButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Choose Quiz to Host…")
            font.capitalization: Font.MixedCase
            onClicked: {
                // Every time in the library, wherever the last pick was.
                picker.currentFolder = LibraryFolder.rootUrl
                picker.open()
            }
        }
        Label {
            objectName: "classroomError"
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            text: host.errorMessage
            color: pane.Material.color(Material.Red)
        }
    }

    FilesDialog {
        id: picker
        objectName: "hostQuizPicker"
        title: qsTr("Choose Quiz to Host")
        several: false
        nameFilters: pane.nameFilters
        onChosen: (urls) => host.loadPickedQuiz(urls[0])
    }

    // The teacher's screen covers the whole window, as the class sees it on the projector; its "Exit" closes it.
    ClassCover {
        id: hostSheet
        objectName: "hostSheet"
        onClosed: host.endHosting()
        // The teacher's classroom screen for the chosen quiz; an empty host name shows as the account's or
        // machine's.
        contentItem: Loader {
            id: hostView
            readonly property bool hosting: host.hosting
            onHostingChanged: show()
            Component.onCompleted: show()
            // Made once for each change of hosting.
            property bool shownHosting
            function show() {
                if (shownHosting === hosting)
                    return
                shownHosting = hosting
                if (hosting)
                    setSource("qrc:/Lumoret/Teaching/ClassroomHostView.qml", {
                        quizFile: Qt.binding(() => pane.classroom.hostQuizPath),
                        hostName: Qt.binding(() => pane.classroom.hostName)
                    })
                else
                    source = ""
            }
        }
    }
    Connections {
        target: hostView.item as ClassroomHostView
        function onExitRequested() { hostSheet.close() }
    }
    Connections {
        target: host
        function onHostQuizChanged() {
            if (host.hosting)
                hostSheet.open()
            else
                hostSheet.close()
        }
    }
}
