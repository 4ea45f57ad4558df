pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Maker
import Lumoret.Debug
import Lumoret.Platform

// "DEBUG ME EVERTHING": developer switches, A/B toggles, dummy quiz copies, the classic maker in place
// and links to the maker chooser variant and the trophy debug screen. Every presentation makes its own.
Page {
    id: debugView
    objectName: "debugMeEverythingView"

    readonly property DebugMeEverything debug: DebugMeEverything {}
    readonly property alias stack: stack

    font.capitalization: Font.MixedCase
    implicitWidth: 600
    implicitHeight: 680

    StackView {
        id: stack
        anchors.fill: parent
        initialItem: rootPage
    }

    Component {
        id: rootPage
        ScrollView {
            id: scroller
            objectName: "debugScroll"
            contentWidth: availableWidth
            ScrollBar.vertical.policy: ScrollBar.AlwaysOn

            ColumnLayout {
                width: scroller.availableWidth - 32
                x: 16
                spacing: 20

                Label {
                    text: "DEBUG ME EVERTHING"
                    font.pixelSize: 30
                    font.bold: true
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignHCenter
                    Layout.fillWidth: true
                    Layout.topMargin: 16
                }

                DebugGroup {
                    title: "Developer"
                    Switch {
                        objectName: "dmeTabSwitch"
                        text: "dme tab"
                        checked: debugView.debug.debugMeEverything
                        onToggled: debugView.debug.debugMeEverything = checked
                    }
                    Switch {
                        objectName: "apkgSwitch"
                        text: "apkg"
                        checked: debugView.debug.apkg
                        onToggled: debugView.debug.apkg = checked
                    }
                    Switch {
                        objectName: "relayoutDeveloperSwitch"
                        text: "Relayout"
                        checked: debugView.debug.relayoutEnabled
                        onToggled: debugView.debug.relayoutEnabled = checked
                    }
                    AccentButton {
                        objectName: "resetRelayout"
                        text: "Reset relayout override"
                        flat: true
                        onClicked: debugView.debug.resetRelayoutOverride()
                    }
                    Switch {
                        objectName: "abSwitch"
                        text: "A/B"
                        checked: debugView.debug.abEnabled
                        onToggled: debugView.debug.abEnabled = checked
                    }
                }

                DebugGroup {
                    objectName: "abOverrideBox"
                    title: "A/B manual override"
                    visible: debugView.debug.abEnabled
                    Repeater {
                        model: debugView.debug.abFlags
                        Switch {
                            required property int index
                            required property string label
                            required property string flagKey
                            required property bool on
                            objectName: "ab_" + flagKey
                            text: label
                            checked: on
                            onToggled: debugView.debug.abFlags.setOn(index, checked)
                        }
                    }
                }

                DebugGroup {
                    title: "Dummy Quiz Copies"
                    RowLayout {
                        spacing: 12
                        Label {
                            objectName: "copiesLabel"
                            text: debugView.debug.copiesLabel
                            Layout.fillWidth: true
                        }
                        RoundButton {
                            objectName: "copiesDown"
                            text: "\u2212"
                            enabled: debugView.debug.dummyCopyCount > 1
                            onClicked: debugView.debug.dummyCopyCount -= 1
                        }
                        RoundButton {
                            objectName: "copiesUp"
                            text: "+"
                            enabled: debugView.debug.dummyCopyCount < 100
                            onClicked: debugView.debug.dummyCopyCount += 1
                        }
                    }
                    AccentButton {
                        objectName: "copyDummy"
                        text: debugView.debug.copyButtonText
                        onClicked: {
                            const existing = debugView.debug.existingDummyCount()
                            if (existing > 0) {
                                replaceAlert.message = debugView.debug.replaceMessage(existing)
                                replaceAlert.open()
                            } else {
                                debugView.debug.copyDummyQuizzes()
                            }
                        }
                    }
                }

                DebugGroup {
                    title: "Status"
                    Label {
                        objectName: "debugStatus"
                        text: debugView.debug.status
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        Layout.fillWidth: true
                    }
                }

                ClassicMakerView {
                    Layout.fillWidth: true
                    Layout.preferredHeight: 720
                }

                LinkCard {
                    objectName: "makerChooserCard"
                    text: "Maker Chooser"
                    caption: "The maker chooser variant"
                    symbol: "battery.0percent"
                    cardColor: AppTheme.chooserCardTint
                    onClicked: stack.push(chooserPage)
                }
                LinkCard {
                    objectName: "trophyCard"
                    text: "Trophies"
                    caption: "Set the points and force trophies on or off"
                    symbol: "battery.75percent"
                    cardColor: AppTheme.yellow
                    onClicked: stack.push(trophiesPage)
                }

                Item { implicitHeight: 16 }
            }
        }
    }

    Component {
        id: chooserPage
        Page {
            header: ToolBar {
                Material.background: "transparent"
                Material.elevation: 0
                ToolButton {
                    objectName: "chooserBack"
                    text: "\u2039 Back"
                    font.capitalization: Font.MixedCase
                    onClicked: stack.pop()
                }
            }
            DebugMakerChooser {
                anchors.fill: parent
            }
        }
    }

    Component {
        id: trophiesPage
        DebugTrophiesView {
            pointsLedger: debugView.debug.ledger
            onCloseRequested: stack.pop()
        }
    }

    AlertDialog {
        id: replaceAlert
        objectName: "replaceDummiesAlert"
        title: "Replace existing quizzes?"
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            objectName: "replaceDummiesConfirm"
            text: qsTr("Replace")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            DialogButtonBox.buttonRole: DialogButtonBox.DestructiveRole // qmllint disable type
            onClicked: {
                replaceAlert.close()
                debugView.debug.copyDummyQuizzes()
            }
        }
    }
}
