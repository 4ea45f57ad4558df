pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Planner

// The fields of "New Exam", made afresh by AddExamView each time it opens.
ScrollView {
    id: scroller
    required property AddExamView sheet

    readonly property AddExamForm form: AddExamForm {
        objectName: "addExamForm"
        quizFiles: scroller.sheet.quizFiles
    }
    contentWidth: availableWidth
    clip: true

    ColumnLayout {
        // Clear of the scroll bar, which would sit on the fields' right edge.
        width: scroller.availableWidth - (scroller.ScrollBar.vertical.size < 1 ? 10 : 0)
        spacing: 4

        Label {
            objectName: "addExamFailure"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: text.length > 0
            text: scroller.form.failureMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: AppTheme.colors(scroller.sheet.Material.theme === Material.Dark).error
        }
        SectionTitle { text: qsTr("Exam") }
        TextField {
            objectName: "examTitleField"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            placeholderText: qsTr("Exam title")
            placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            text: scroller.form.title
            onTextEdited: scroller.form.title = text
            Component.onCompleted: forceActiveFocus()
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Label { text: qsTr("Exam date") }
            Item { Layout.fillWidth: true }
            Label {
                objectName: "examDateText"
                text: scroller.form.examDateText
                font.weight: Font.DemiBold
                elide: Text.ElideRight
                Layout.maximumWidth: scroller.availableWidth - 140
            }
        }
        DatePicker {
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            form: scroller.form
        }

        SectionTitle { text: qsTr("Quiz File") }
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Label { text: qsTr("Associate quiz file") }
            ComboBox {
                id: quizFilePicker
                objectName: "quizFilePicker"
                Layout.fillWidth: true
                model: scroller.form.quizChoices
                textRole: "label"
                valueRole: "path"
                // The style's entries read "&" in a file name as a shortcut mark.
                delegate: MenuItem {
                    required property int index
                    required property string label
                    objectName: "quizFileChoice"
                    width: ListView.view.width
                    text: MenuText.escaped(label)
                    highlighted: quizFilePicker.highlightedIndex === index
                    hoverEnabled: quizFilePicker.hoverEnabled
                    Material.foreground: quizFilePicker.currentIndex === index
                                         ? AppTheme.readableTint(ListView.view.contentItem.Material.accent, ListView.view.contentItem.Material.theme === Material.Dark)
                                         : ListView.view.contentItem.Material.foreground
                }
                onActivated: (row) => scroller.form.selectedFileName = scroller.form.quizChoices.pathAt(row)
            }
        }

        SectionTitle { text: qsTr("Reminders") }
        Switch {
            objectName: "remindersSwitch"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            text: qsTr("Daily study reminders")
            checked: scroller.form.remindersEnabled
            onToggled: scroller.form.remindersEnabled = checked
        }
        RowLayout {
            objectName: "reminderTimeRow"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            visible: scroller.form.remindersEnabled
            Label { text: qsTr("Reminder time") }
            Item { Layout.fillWidth: true }
            Tumbler {
                objectName: "hourTumbler"
                implicitWidth: 56
                implicitHeight: 110
                visibleItemCount: 3
                model: 24
                property bool ready: false
                currentIndex: scroller.form.notificationHour
                Component.onCompleted: ready = true
                onCurrentIndexChanged: if (ready) scroller.form.notificationHour = currentIndex
                delegate: TumblerText { }
                WheelStep { }
            }
            Label { text: ":"; font.pixelSize: 20 }
            Tumbler {
                objectName: "minuteTumbler"
                implicitWidth: 56
                implicitHeight: 110
                visibleItemCount: 3
                model: 60
                property bool ready: false
                currentIndex: scroller.form.notificationMinute
                Component.onCompleted: ready = true
                onCurrentIndexChanged: if (ready) scroller.form.notificationMinute = currentIndex
                delegate: TumblerText { }
                WheelStep { }
            }
        }

        SectionTitle { text: qsTr("Calendar") }
        Switch {
            objectName: "calendarSwitch"
            Layout.fillWidth: true
            Layout.leftMargin: 8
            Layout.bottomMargin: 16
            text: qsTr("Add to Calendar")
            checked: scroller.form.addToCalendar
            onToggled: scroller.form.addToCalendar = checked
        }
    }

    component SectionTitle: Label {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.topMargin: 14
        font.pixelSize: 13
        font.weight: Font.DemiBold
        font.capitalization: Font.AllUppercase
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }

    // A mouse wheel turns the tumbler it is over (it would otherwise scroll the sheet).
    component WheelStep: WheelHandler {
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: (event) => {
            const tumbler = target
            const step = event.angleDelta.y > 0 ? -1 : 1
            tumbler.currentIndex = (tumbler.currentIndex + step + tumbler.count) % tumbler.count
        }
    }

    component TumblerText: Label {
        required property int index
        text: index < 10 ? "0" + index : index
        font.pixelSize: 18
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        // The numbers either side of the chosen one are quieter, yet still read.
        color: Math.abs(Tumbler.displacement) < 0.5 ? Material.foreground
                                                     : AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }

    // Previous or next month, ringed when the keys are on it.
    component MonthButton: ToolButton {
        id: monthButton
        Rectangle {
            anchors.fill: parent
            anchors.margins: 4
            radius: 6
            color: "transparent"
            border.width: 2
            border.color: monthButton.Material.accent
            visible: monthButton.visualFocus
        }
    }

    // A month at a time: the month's name with previous and next, the weekday row and the days.
    component DatePicker: ColumnLayout {
        id: picker
        required property AddExamForm form
        property int shownYear: form.examYear
        property int shownMonth: form.examMonth
        spacing: 2

        function step(months) {
            const total = shownYear * 12 + shownMonth + months
            shownYear = Math.floor(total / 12)
            shownMonth = total % 12
        }

        // The day the keys are on: the chosen one until an arrow moves it. The month shown follows it.
        property date keyDay: new Date(form.examYear, form.examMonth, form.examDay)
        function moveKeyDay(days, months) {
            let next = new Date(keyDay.getFullYear(), keyDay.getMonth(), keyDay.getDate() + days)
            if (months !== 0) {
                // The same day of the other month, or its last day when it is shorter.
                const last = new Date(next.getFullYear(), next.getMonth() + months + 1, 0).getDate()
                next = new Date(next.getFullYear(), next.getMonth() + months, Math.min(next.getDate(), last))
            }
            keyDay = next
            shownYear = next.getFullYear()
            shownMonth = next.getMonth()
        }

        RowLayout {
            Layout.fillWidth: true
            MonthButton {
                objectName: "previousMonth"
                contentItem: SymbolIcon { symbol: "chevron.left"; size: 22 }
                Accessible.name: qsTr("Previous Month")
                onClicked: picker.step(-1)
            }
            Label {
                objectName: "shownMonth"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: grid.title
                font.weight: Font.DemiBold
            }
            MonthButton {
                objectName: "nextMonth"
                contentItem: SymbolIcon { symbol: "chevron.right"; size: 22 }
                Accessible.name: qsTr("Next Month")
                onClicked: picker.step(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
            // Qt 6.4 declares no QML type for QLocale.
            locale: grid.locale // qmllint disable type
            delegate: Label {
                required property string shortName
                text: shortName
                font.pixelSize: 12
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                horizontalAlignment: Text.AlignHCenter
            }
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            year: picker.shownYear
            month: picker.shownMonth
            // One Tab stop for the days: the arrows move the day, Page Up and Down the month, Return or
            // Space choose it. A click only chooses: taking the focus would bring the chosen month back under it.
            focusPolicy: Qt.TabFocus
            Accessible.name: qsTr("Exam Day")
            onActiveFocusChanged: {
                if (activeFocus) {
                    picker.keyDay = new Date(picker.form.examYear, picker.form.examMonth, picker.form.examDay)
                    picker.shownYear = picker.form.examYear
                    picker.shownMonth = picker.form.examMonth
                }
            }
            // A day chosen by a click is where the keys go on from.
            readonly property string chosenDay: picker.form.examYear + "-" + picker.form.examMonth + "-" + picker.form.examDay
            onChosenDayChanged: picker.keyDay = new Date(picker.form.examYear, picker.form.examMonth, picker.form.examDay)
            Keys.onPressed: event => {
                if (event.modifiers & (Qt.ControlModifier | Qt.AltModifier | Qt.MetaModifier))
                    return
                switch (event.key) {
                case Qt.Key_Left: picker.moveKeyDay(-1, 0); break
                case Qt.Key_Right: picker.moveKeyDay(1, 0); break
                case Qt.Key_Up: picker.moveKeyDay(-7, 0); break
                case Qt.Key_Down: picker.moveKeyDay(7, 0); break
                case Qt.Key_PageUp: picker.moveKeyDay(0, -1); break
                case Qt.Key_PageDown: picker.moveKeyDay(0, 1); break
                case Qt.Key_Return:
                case Qt.Key_Enter:
                case Qt.Key_Space:
                    picker.form.setExamDay(picker.keyDay.getFullYear(), picker.keyDay.getMonth(), picker.keyDay.getDate())
                    break
                default:
                    return
                }
                event.accepted = true
            }
            delegate: Label {
                id: dayCell
                required property var model
                readonly property bool chosen: model.year === picker.form.examYear
                                               && model.month === picker.form.examMonth
                                               && model.day === picker.form.examDay
                readonly property bool keyed: grid.visualFocus && model.year === picker.keyDay.getFullYear()
                                              && model.month === picker.keyDay.getMonth()
                                              && model.day === picker.keyDay.getDate()
                text: model.day
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                topPadding: 7
                bottomPadding: 7
                // Days of the months either side are quieter than the month's own, yet still read.
                color: chosen ? AppTheme.textOn(picker.Material.accent)
                      : model.today ? AppTheme.readableTint(picker.Material.accent, picker.Material.theme === Material.Dark)
                      : model.month === grid.month ? picker.Material.foreground
                      : AppTheme.colors(picker.Material.theme === Material.Dark).secondaryLabel
                font.weight: chosen || model.today ? Font.DemiBold : Font.Normal
                background: Rectangle {
                    anchors.centerIn: parent
                    width: 30
                    height: 30
                    radius: 15
                    color: picker.Material.accent
                    visible: dayCell.chosen
                }
                // The focus mark: a ring round the day the keys are on, clear of a chosen day's fill.
                Rectangle {
                    objectName: "keyDayMark"
                    anchors.centerIn: parent
                    width: 36
                    height: 36
                    radius: 18
                    color: "transparent"
                    border.width: 2
                    border.color: picker.Material.accent
                    visible: dayCell.keyed
                }
                // The cell's own year, month and day: the grid's clicked() hands over a Date at UTC midnight,
                // whose local day is the one before west of UTC.
                TapHandler {
                    onTapped: picker.form.setExamDay(dayCell.model.year, dayCell.model.month, dayCell.model.day)
                }
            }
        }
    }
}
