pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The setup screen: title and question count, the run options, and "Start Quiz".
Item {
    id: root

    required property QuizPlayer player
    required property LumoretViewModel viewModel

    // Return starts from anywhere on the form, as a dialog's default button; in a typed field it only
    // ends the typing (the minutes are taken as the field is left).
    focus: true
    Component.onCompleted: {
        if (!visible)
            return
        forceActiveFocus()
        // On the button Return presses, so the form shows where the keys are.
        if (startQuizButton.enabled)
            startQuizButton.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onReturnPressed: (event) => startFromKeys(event)
    Keys.onEnterPressed: (event) => startFromKeys(event)
    function startFromKeys(event) {
        const typing = root.Window.activeFocusItem && root.Window.activeFocusItem.cursorPosition !== undefined // qmllint disable type
        event.accepted = !typing
        if (!typing && startQuizButton.enabled)
            startQuizButton.clicked()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // A plain column: a wrapped title inside a nested layout kept a stale height and hid the count.
        Column {
            objectName: "setupHeader"
            spacing: 8
            topPadding: 24
            bottomPadding: 8
            Layout.fillWidth: true
            Label {
                objectName: "setupTitle"
                text: root.player.setup.title
                textFormat: Text.PlainText
                font.pixelSize: 30
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                x: 24
                width: parent.width - 48
            }
            Label {
                objectName: "setupCount"
                text: root.player.setup.activeQuestionsText
                font.pixelSize: 20
                opacity: 0.7
                anchors.horizontalCenter: parent.horizontalCenter
            }
        }

        ScrollView {
            id: scroll
            objectName: "setupScroll"
            clip: true
            contentWidth: availableWidth
            Layout.fillWidth: true
            Layout.fillHeight: true

            ColumnLayout {
                width: Math.min(scroll.availableWidth - 48, 640)
                x: (scroll.availableWidth - width) / 2
                spacing: 16

                Item { Layout.preferredHeight: 4 }

                // Groups
                Pane {
                    objectName: "groupsSection"
                    visible: root.viewModel.setup.hasGroups
                    Material.elevation: 1
                    padding: 16
                    Layout.fillWidth: true

                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 4

                        Label {
                            text: qsTr("Groups")
                            font.pixelSize: 13
                            font.bold: true
                            font.capitalization: Font.AllUppercase
                            color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                        }
                        Repeater {
                            model: root.player.setup.groupRows
                            delegate: Item {
                                id: groupRow
                                required property string name
                                required property string label
                                required property int count
                                required property bool isOn
                                objectName: "groupRow_" + label
                                implicitHeight: groupLine.implicitHeight
                                Layout.fillWidth: true

                                RowLayout {
                                    id: groupLine
                                    anchors.fill: parent
                                    spacing: 12
                                    Label {
                                        text: groupRow.label
                                        textFormat: Text.PlainText
                                        font.pixelSize: 15
                                        elide: Text.ElideRight
                                        Layout.fillWidth: true
                                    }
                                    Label {
                                        text: groupRow.count
                                        font.pixelSize: 15
                                        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                                    }
                                    Switch {
                                        objectName: "groupSwitch"
                                        topPadding: 4
                                        bottomPadding: 4
                                        checked: groupRow.isOn
                                        onToggled: root.player.setup.setGroupOn(groupRow.name, checked)
                                        FocusMark { outset: -2; controlRadius: 12 }
                                    }
                                }
                                // A secondary click or a long press offers doing only this group.
                                TapHandler {
                                    acceptedButtons: Qt.RightButton
                                    onTapped: groupMenu.popup()
                                }
                                TapHandler {
                                    onLongPressed: groupMenu.popup()
                                }
                                FittedMenu {
                                    id: groupMenu
                                    objectName: "groupMenu"
                                    MenuItem {
                                        text: qsTr("Only This Group")
                                        onTriggered: root.player.setup.onlyThisGroup(groupRow.name)
                                    }
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            AccentButton {
                                objectName: "allGroupsButton"
                                leftPadding: 0
                                rightPadding: 0
                                // As wide as the word, so it lines up with the rows above.
                                implicitWidth: implicitContentWidth
                                text: qsTr("All")
                                flat: true
                                onClicked: root.player.setup.selectAllGroups()
                                focusOutset: 0
                            }
                            Item { Layout.fillWidth: true }
                            AccentButton {
                                objectName: "noGroupsButton"
                                leftPadding: 0
                                rightPadding: 0
                                // As wide as the word, so it lines up with the rows above.
                                implicitWidth: implicitContentWidth
                                text: qsTr("None")
                                flat: true
                                onClicked: root.player.setup.selectNoGroups()
                                focusOutset: 0
                            }
                        }
                        SetupRow {
                            objectName: "resultsPerGroupRow"
                            text: qsTr("Results After Each Group")
                            checked: root.viewModel.setup.resultsPerGroup
                            onToggled: on => root.viewModel.setup.resultsPerGroup = on
                        }
                        Label {
                            text: qsTr("Right-click a group to do only that one.")
                            font.pixelSize: 12
                            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                            wrapMode: Text.Wrap
                            Layout.fillWidth: true
                        }
                    }
                }

                // Run options
                Pane {
                    Material.elevation: 1
                    padding: 16
                    Layout.fillWidth: true

                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 4

                        SetupRow {
                            objectName: "shuffleRow"
                            text: qsTr("Shuffle Questions")
                            checked: root.viewModel.setup.shuffleQuestions
                            onToggled: on => root.viewModel.setup.shuffleQuestions = on
                        }
                        SetupRow {
                            objectName: "timerRow"
                            text: qsTr("Enable Timer")
                            checked: root.viewModel.setup.timerEnabled
                            onToggled: on => root.viewModel.setup.timerEnabled = on
                        }
                        RowLayout {
                            objectName: "durationPicker"
                            visible: root.viewModel.setup.timerEnabled
                            spacing: 12
                            Layout.fillWidth: true
                            Label {
                                text: qsTr("Duration")
                                font.pixelSize: 15
                                Layout.fillWidth: true
                            }
                            Row {
                                spacing: 0
                                Repeater {
                                    model: root.viewModel.setup.timerOptions
                                    delegate: Button {
                                        required property string modelData
                                        objectName: "duration_" + modelData
                                        readonly property bool chosen: root.viewModel.setup.timerOption === modelData
                                        text: modelData
                                        highlighted: chosen
                                        flat: !chosen
                                        onClicked: root.viewModel.setup.timerOption = modelData
                                        FocusMark { outset: -2 }
                                    }
                                }
                            }
                        }
                        RowLayout {
                            objectName: "customMinutes"
                            visible: root.player.setup.showsCustomMinutes
                            spacing: 12
                            Layout.fillWidth: true
                            Label {
                                objectName: "customMinutesLabel"
                                text: root.player.setup.customMinutesText
                                font.pixelSize: 15
                                Layout.fillWidth: true
                            }
                            SpinBox {
                                objectName: "customMinutesStepper"
                                from: 1
                                to: 180
                                stepSize: 1
                                // The minutes can be typed as well as stepped.
                                editable: true
                                value: root.viewModel.setup.customTimerMinutes
                                onValueModified: root.viewModel.setup.customTimerMinutes = value
                            }
                        }
                        SetupRow {
                            objectName: "examLockRow"
                            text: qsTr("Exam Lock")
                            checked: root.viewModel.setup.cramMode
                            onToggled: on => root.viewModel.setup.cramMode = on
                        }
                    }
                }

                Item { Layout.preferredHeight: 8 }
            }
        }

        AccentButton {
            id: startQuizButton
            objectName: "startQuizButton"
            text: qsTr("Start Quiz")
            font.pixelSize: 17
            font.bold: true
            enabled: root.viewModel.setup.activeQuestionCount > 0
            topPadding: 14
            bottomPadding: 14
            Layout.fillWidth: true
            Layout.maximumWidth: 640
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 40
            Layout.rightMargin: 40
            Layout.bottomMargin: 24
            Layout.topMargin: 8
            onClicked: root.player.setup.startFromSetup()
        }
    }
}
