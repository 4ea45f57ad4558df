pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Debug
import Lumoret.Platform

// "Debug Trophies": sets the ledger's points (typed, or in steps of 100) and forces trophies on or
// off, or back to following the points.
Page {
    id: trophiesView
    objectName: "debugTrophiesView"

    property PointsLedger pointsLedger
    readonly property DebugTrophies trophies: DebugTrophies {
        id: ledger
        ledger: trophiesView.pointsLedger
    }
    signal closeRequested()

    title: "Debug Trophies"
    implicitWidth: 560
    implicitHeight: 640
    font.capitalization: Font.MixedCase
    // The field shows the points each time the screen appears.
    StackView.onActivating: ledger.fillPointsText()

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "debugTrophiesClose"
                text: "\u2715 Close"
                font.capitalization: Font.MixedCase
                onClicked: trophiesView.closeRequested()
            }
            Label {
                text: trophiesView.title
                font.pixelSize: 18
                font.weight: Font.DemiBold
                horizontalAlignment: Text.AlignHCenter
                Layout.fillWidth: true
            }
            Item { implicitWidth: 90 }
        }
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth - 32
            x: 16
            spacing: 20

            DebugGroup {
                title: "Quiz Points"
                Layout.topMargin: 12
                TextField {
                    objectName: "pointsField"
                    placeholderText: "Points"
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    text: ledger.pointsText
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: ledger.pointsText = text
                    onAccepted: ledger.setPointsFromText()
                    Layout.fillWidth: true
                }
                AccentButton {
                    objectName: "setPointsButton"
                    text: "Set Points"
                    flat: true
                    onClicked: ledger.setPointsFromText()
                }
                // A stepper of its own: points are 64-bit and the range reaches 1,000,000,000.
                RowLayout {
                    spacing: 12
                    Label { objectName: "adjustLabel"; text: ledger.adjustLabel; Layout.fillWidth: true }
                    RoundButton {
                        objectName: "pointsDown"
                        text: "\u2212"
                        enabled: ledger.canDecrement
                        autoRepeat: true
                        onClicked: ledger.stepPoints(-1)
                    }
                    RoundButton {
                        objectName: "pointsUp"
                        text: "+"
                        enabled: ledger.canIncrement
                        autoRepeat: true
                        onClicked: ledger.stepPoints(1)
                    }
                }
            }

            DebugGroup {
                title: "Trophies"
                Repeater {
                    model: ledger.trophies
                    Switch {
                        required property int index
                        required property string title
                        required property bool on
                        objectName: "trophySwitch_" + index
                        text: title
                        checked: on
                        onToggled: ledger.setTrophyOverride(index, checked)
                        Layout.fillWidth: true
                    }
                }
            }

            ColumnLayout {
                spacing: 4
                Layout.fillWidth: true
                DebugGroup {
                    Button {
                        objectName: "clearOverrides"
                        text: "Clear All Overrides"
                        flat: true
                        Material.foreground: Material.Red
                        onClicked: ledger.clearAllOverrides()
                    }
                }
                Label {
                    text: "Removes manual toggles so trophies go back to being based on points only."
                    font.pixelSize: 12
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.leftMargin: 14
                }
            }
            Item { implicitHeight: 12 }
        }
    }
}
