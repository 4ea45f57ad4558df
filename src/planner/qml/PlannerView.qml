pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Planner
import Lumoret.Platform

// The planner: the exams by date, the add-exam sheet, deletion, and "Subscribe in Calendar…". Each time
// it comes on screen its reminders move along with the days and the widgets' exam list is written.
Page {
    id: screen
    objectName: "plannerView"

    // The host window's view model; the add-exam form offers every quiz of its library (paths inside it),
    // read as the sheet opens and again when the library changes while it is open.
    property LumoretViewModel vm: null
    property var quizFiles: []
    readonly property PlannerViewState state: PlannerViewState { }
    // A fixed accent, as the reminders label has.
    readonly property color fixedAccent: AppTheme.remindersTint

    font.capitalization: Font.MixedCase
    Component.onCompleted: if (visible) state.appear()
    onVisibleChanged: if (visible) state.appear()

    // Without a view model (a screen on its own) the list given stays.
    function readQuizFiles() { if (vm) quizFiles = vm.libraryQuizFiles() }
    function showAddExam() {
        readQuizFiles()
        addSheet.open()
    }

    Connections {
        target: screen.vm ? screen.vm.browser : null
        function onFilesChanged() { if (addSheet.visible) screen.readQuizFiles() }
        function onFoldersChanged() { if (addSheet.visible) screen.readQuizFiles() }
    }

    function subscribeInCalendar() {
        const failure = state.subscribeInCalendar()
        if (failure.length > 0)
            subscribeFailed.show(failure)
    }

    header: ToolBar {
        Material.background: screen.Material.background
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            Label {
                Layout.fillWidth: true
                text: qsTr("Planner")
                font.pixelSize: 22
                font.weight: Font.DemiBold
                elide: Text.ElideRight
            }
            ToolButton {
                objectName: "subscribeCalendarButton"
                text: qsTr("Subscribe in Calendar…")
                onClicked: screen.subscribeInCalendar()
                // Material marks a focused tool button only by a grey disc.
                FocusMark { outset: 0 }
            }
            ToolButton {
                objectName: "addExamButton"
                contentItem: SymbolIcon { symbol: "plus"; size: 24 }
                Accessible.name: qsTr("Add Exam")
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Add Exam")
                onClicked: screen.showAddExam()
                FocusMark { outset: 0 }
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Pane {
            objectName: "notificationsOffNotice"
            Layout.fillWidth: true
            visible: screen.state.notificationsOff
            Material.background: Qt.rgba(0.95, 0.6, 0.1, 0.18)
            padding: 10
            RowLayout {
                width: parent.width
                spacing: 8
                SymbolIcon { symbol: "bell.fill"; size: 18 }
                Label {
                    Layout.fillWidth: true
                    text: qsTr("Notifications are off: reminders are kept and shown once the desktop's notification service is there.")
                    wrapMode: Text.Wrap
                }
            }
        }

        Pane {
            objectName: "plannerFailure"
            Layout.fillWidth: true
            visible: screen.state.failureMessage.length > 0
            Material.background: Qt.rgba(1, 0.23, 0.19, 0.16)
            padding: 10
            RowLayout {
                width: parent.width
                spacing: 8
                Label {
                    objectName: "plannerFailureText"
                    Layout.fillWidth: true
                    text: screen.state.failureMessage
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "plannerFailureDismiss"
                    text: qsTr("OK")
                    flat: true
                    onClicked: screen.state.dismissFailure()
                    FocusMark {}
                }
            }
        }

        ListView {
            id: list
            objectName: "examList"
            // Rows as wide as a reading line, not as the window.
            Layout.fillWidth: true
            Layout.maximumWidth: 900
            Layout.alignment: Qt.AlignHCenter
            Layout.fillHeight: true
            visible: !screen.state.empty
            clip: true
            model: screen.state
            ScrollBar.vertical: ScrollBar { }
            delegate: ItemDelegate {
                id: row
                required property int index
                required property string title
                required property string dateText
                required property string quizFileName
                required property bool remindersOn

                objectName: "examRow"
                width: ListView.view.width
                topPadding: 12
                bottomPadding: 12
                leftPadding: 16
                rightPadding: 8
                hoverEnabled: true
                // Inside the list's clip: drawn within the row.
                FocusMark { outset: -2 }

                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            Layout.fillWidth: true
                            text: row.title
                            textFormat: Text.PlainText
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Label {
                            Layout.fillWidth: true
                            text: row.dateText
                            textFormat: Text.PlainText
                            opacity: 0.65
                        }
                        Flow {
                            Layout.fillWidth: true
                            spacing: 12
                            visible: row.quizFileName.length > 0 || row.remindersOn
                            RowLayout {
                                objectName: "quizFileLabel"
                                visible: row.quizFileName.length > 0
                                spacing: 4
                                opacity: 0.65
                                SymbolIcon { symbol: "doc.text"; size: 14 }
                                Label {
                                    Layout.maximumWidth: row.availableWidth - 60
                                    text: row.quizFileName
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    elide: Text.ElideMiddle
                                }
                            }
                            RowLayout {
                                objectName: "remindersLabel"
                                visible: row.remindersOn
                                spacing: 4
                                SymbolIcon { symbol: "bell.fill"; size: 14; color: screen.fixedAccent }
                                Label { text: qsTr("Reminders on"); font.pixelSize: 12; color: screen.fixedAccent }
                            }
                        }
                    }
                    ToolButton {
                        objectName: "deleteExamButton"
                        contentItem: SymbolIcon { symbol: "trash"; size: 20 }
                        opacity: row.hovered || activeFocus ? 1 : 0.35
                        Accessible.name: qsTr("Delete")
                        ToolTip.visible: hovered
                        ToolTip.text: qsTr("Delete")
                        onClicked: screen.state.deleteExams([row.index])
                        FocusMark { outset: -2; controlRadius: parent.width / 2 }
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: rowMenu.popup()
                }
                FittedMenu {
                    id: rowMenu
                    MenuItem { text: qsTr("Delete"); onTriggered: screen.state.deleteExams([row.index]) }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 16
                    anchors.bottom: parent.bottom
                    height: 1
                    color: row.Material.dividerColor
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: screen.state.empty

            ColumnLayout {
                objectName: "plannerEmptyState"
                anchors.centerIn: parent
                width: Math.min(parent.width - 32, 420)
                spacing: 12

                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "calendar.badge.clock"
                    size: 50
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("No Exams Yet")
                    font.pixelSize: 22
                    font.weight: Font.Bold
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("Add an upcoming exam to get daily study reminders.")
                    opacity: 0.65
                    wrapMode: Text.Wrap
                }
                AccentButton {
                    objectName: "emptyAddExamButton"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 8
                    text: qsTr("Add Exam")
                    onClicked: screen.showAddExam()
                }
            }
        }
    }

    AddExamView {
        id: addSheet
        quizFiles: screen.quizFiles
    }

    AlertDialog {
        id: subscribeFailed
        objectName: "subscribeFailedAlert"
        title: qsTr("Couldn't Open the Calendar Folder")
        function show(text) {
            message = text
            open()
        }
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }
}
