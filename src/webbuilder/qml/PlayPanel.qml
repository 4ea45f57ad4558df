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
                objectName: "play_" + model.value
                Layout.fillWidth: true
                Layout.minimumWidth: 150
                label: model.label
                symbol: model.icon
                selected: model.selected
                onClicked: panel.state.opts.toggleOption(model.value)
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
                objectName: "timer_" + model.value
                width: 72
                label: model.label
                selected: model.selected
                onClicked: panel.state.opts.timerSeconds = model.value
            }
        }
    }
}
