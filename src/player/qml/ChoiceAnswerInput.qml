pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Player
import Lumoret.Platform

// The options of a choice question as buttons, made by QuestionBody.
ColumnLayout {
    id: options
    required property QuestionBody body

    spacing: options.body.simple ? 20 : 12
    property bool appeared: false
    Component.onCompleted: appeared = true
    // Each new question runs the rows' entrance again.
    Connections {
        target: options.body.viewModel.run
        function onCurrentIndexChanged() {
            options.appeared = false
            Qt.callLater(() => options.appeared = true) // qmllint disable type
        }
    }

    Repeater {
        model: options.body.player.currentOptions
        delegate: Button {
            id: option
            required property int index
            required property string modelData
            readonly property bool chosen: options.body.viewModel.run.userAnswer === modelData
            objectName: "option_" + index
            text: MenuText.escaped(modelData)
            readonly property bool checkShown: chosen && options.body.player.looks.engagement
            contentItem: Item {
                implicitWidth: optionText.implicitWidth + 2 * (check.size + 8)
                implicitHeight: Math.max(optionText.implicitHeight, check.size)
                Label {
                    id: optionText
                    anchors.fill: parent
                    // The checkmark's room on both sides keeps the text centred.
                    anchors.leftMargin: check.size + 8
                    anchors.rightMargin: check.size + 8
                    text: option.modelData
                    textFormat: Text.PlainText
                    font: option.font
                    color: option.highlighted ? AppTheme.textOn(option.Material.accent) : Material.foreground
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.Wrap
                }
                SymbolIcon {
                    id: check
                    objectName: "optionCheckmark"
                    symbol: "checkmark.circle.fill"
                    size: 22
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    color: optionText.color
                    // Comes and goes with a scale and a fade.
                    visible: opacity > 0
                    opacity: option.checkShown ? 1 : 0
                    scale: option.checkShown ? 1 : 0.4
                    Behavior on opacity { NumberAnimation { duration: 200 } }
                    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutBack } }
                }
            }
            highlighted: chosen
            font.pixelSize: options.body.simple ? 24 : 15
            font.weight: options.body.simple ? Font.DemiBold : Font.Normal
            font.capitalization: Font.MixedCase
            topPadding: options.body.simple ? 18 : 14
            bottomPadding: options.body.simple ? 18 : 14
            Layout.fillWidth: true
            Layout.maximumWidth: 560
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            scale: chosen && options.body.player.looks.engagement ? 1.03 : 1
            readonly property bool entering: options.body.player.looks.engagement && !options.appeared
            // With the engagement look the rows fade in and rise 12 pixels into place, one after another.
            opacity: options.body.player.looks.engagement ? 0 : 1
            transform: Translate { id: rise; objectName: "optionRise" }
            Component.onCompleted: if (options.body.player.looks.engagement && !entering) riseIn.restart()
            onEnteringChanged: {
                if (entering) {
                    riseIn.stop()
                    opacity = 0
                    rise.y = 12
                } else {
                    riseIn.restart()
                }
            }
            SequentialAnimation {
                id: riseIn
                PropertyAction { target: rise; property: "y"; value: 12 }
                PauseAnimation { duration: 60 * option.index }
                ParallelAnimation {
                    NumberAnimation { target: option; property: "opacity"; to: 1; duration: 400; easing.type: Easing.OutCubic }
                    NumberAnimation {
                        target: rise; property: "y"; to: 0
                        duration: 400; easing.type: Easing.OutBack; easing.overshoot: 1.2
                    }
                }
            }
            Behavior on scale { NumberAnimation { duration: 150 } }
            onClicked: options.body.player.animateSelection(modelData)
            // The style marks focus with a faint grey; this ring, clear of the button, shows on a
            // chosen (accent-filled) option too.
            Rectangle {
                objectName: "optionFocusMark"
                anchors.fill: parent
                anchors.margins: -3
                visible: option.activeFocus
                color: "transparent"
                radius: 7
                border.width: 2
                border.color: option.Material.accent
            }
        }
    }
}
