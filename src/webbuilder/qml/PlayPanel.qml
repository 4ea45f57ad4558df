pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.WebBuilder

// Play: the five switches of the page's quiz as chips, and the timer per question.
ColumnLayout {
    id: panel
    required property WebBuilderState state
    spacing: 14

    GridLayout {
        Layout.fillWidth: true
        columns: Math.max(1, Math.floor((panel.width + 10) / 160))
        columnSpacing: 10
        rowSpacing: 10
        Repeater {
            model: panel.state.choices.playOptions
            delegate: WebBuilderChip {
                id: playChip
                // Its roles share names with the chip's own properties, so they are read from the model.
                required property var model
                objectName: "play_" + playChip.model.value
                Layout.fillWidth: true
                Layout.minimumWidth: 150
                label: playChip.model.label
                symbol: playChip.model.icon
                selected: playChip.model.selected
                onClicked: panel.state.opts.toggleOption(playChip.model.value)
            }
        }
    }

    SectionLabel { text: qsTr("Timer per question") }
    Flow {
        Layout.fillWidth: true
        spacing: 8
        Repeater {
            model: panel.state.choices.timers
            delegate: WebBuilderChip {
                id: timerChip
                required property var model
                objectName: "timer_" + timerChip.model.value
                width: 72
                label: timerChip.model.label
                selected: timerChip.model.selected
                onClicked: panel.state.opts.timerSeconds = timerChip.model.value
            }
        }
    }
}
