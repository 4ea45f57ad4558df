import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Progress
import Lumoret.Platform

// The stats screen: strongest and weakest quizzes, accuracy by question kind and the subject insights
// of the last 30 days; "No Stats Yet" while nothing is recorded. The toolbar belongs to whoever shows it.
Pane {
    id: statsView
    objectName: "statsView"

    readonly property StatsScreen stats: StatsScreen {}

    padding: 0
    font.capitalization: Font.MixedCase
    implicitWidth: 480
    implicitHeight: 560
    background: Rectangle { color: AppTheme.colors(statsView.Material.theme === Material.Dark).pageBackground }

    ColumnLayout {
        objectName: "statsEmpty"
        visible: statsView.stats.empty
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        spacing: 10
        SymbolIcon { symbol: "chart.bar"; size: 48; opacity: 0.45; Layout.alignment: Qt.AlignHCenter }
        Label {
            text: qsTr("No Stats Yet")
            font.pixelSize: 20
            font.weight: Font.DemiBold
            Layout.alignment: Qt.AlignHCenter
        }
        Label {
            text: qsTr("Take a quiz to start tracking accuracy.")
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            Layout.fillWidth: true
        }
    }

    ScrollView {
        id: scroller
        objectName: "statsList"
        visible: !statsView.stats.empty
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth - 32
            x: 16
            spacing: 18

            Item { implicitHeight: 2 }

            StatsSection {
                objectName: "strongestQuizzes"
                title: qsTr("Strongest Quizzes")
                Repeater {
                    model: statsView.stats.strongest
                    StatsRow {}
                }
            }
            StatsSection {
                objectName: "weakestQuizzes"
                title: qsTr("Weakest Quizzes")
                Repeater {
                    model: statsView.stats.weakest
                    StatsRow {}
                }
            }
            StatsSection {
                objectName: "byQuestionType"
                title: qsTr("By Question Type")
                Repeater {
                    model: statsView.stats.byType
                    StatsRow {}
                }
            }

            StatsSection {
                id: strongSubjects
                objectName: "strongestSubjects"
                title: qsTr("Strongest Subjects (Last 30 Days)")
                visible: statsView.stats.insightsOffered
                // The sections' own start, when they first show: one analysis per screen.
                Component.onCompleted: if (visible && !statsView.stats.empty) statsView.stats.analyzeOnce()
                onVisibleChanged: if (visible && !statsView.stats.empty) statsView.stats.analyzeOnce()

                RowLayout {
                    visible: statsView.stats.isAnalyzing
                    Layout.margins: 10
                    spacing: 10
                    BusyIndicator { running: parent.visible; implicitWidth: 28; implicitHeight: 28 }
                    Label { text: qsTr("Analyzing recent quiz activity…"); opacity: 0.6; Layout.fillWidth: true; wrapMode: Text.WordWrap }
                }
                Label {
                    objectName: "insightUnavailable"
                    visible: !statsView.stats.isAnalyzing && statsView.stats.insightUnavailable
                    text: statsView.stats.insightFailure
                    textFormat: Text.PlainText
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.margins: 10
                }
                AccentButton {
                    objectName: "analyzeSubjects"
                    // Also after a failure, to ask again.
                    visible: !statsView.stats.isAnalyzing && !statsView.stats.hasInsight
                    text: qsTr("Analyze Subjects")
                    flat: true
                    font.capitalization: Font.MixedCase
                    onClicked: statsView.stats.runSubjectInsight()
                }
                Label {
                    visible: !statsView.stats.isAnalyzing && statsView.stats.hasInsight && strongRepeater.count === 0
                    text: qsTr("Not enough correct answers in the last 30 days to analyze.")
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.margins: 10
                }
                Repeater {
                    id: strongRepeater
                    // The subjects found before a failed Refresh stay, below its reason.
                    model: !statsView.stats.isAnalyzing && statsView.stats.hasInsight ? statsView.stats.strongSubjects : null
                    SubjectRow { symbol: "checkmark.seal.fill"; tint: AppTheme.green }
                }
            }

            StatsSection {
                id: weakSection
                objectName: "weakestSubjects"
                title: qsTr("Weakest Subjects (Last 30 Days)")
                visible: statsView.stats.insightsOffered
                readonly property bool showsInsight: !statsView.stats.isAnalyzing && statsView.stats.hasInsight
                hasRows: showsInsight
                Label {
                    visible: weakSection.showsInsight && weakRepeater.count === 0
                    text: qsTr("Not enough missed questions in the last 30 days to analyze.")
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                    Layout.margins: 10
                }
                Repeater {
                    id: weakRepeater
                    model: weakSection.showsInsight ? statsView.stats.weakSubjects : null
                    SubjectRow { symbol: "exclamationmark.triangle.fill"; tint: AppTheme.orange }
                }
                footer: AccentButton {
                    objectName: "refreshInsight"
                    visible: statsView.stats.hasInsight && !statsView.stats.isAnalyzing
                    text: qsTr("Refresh")
                    flat: true
                    font.pixelSize: 12
                    font.capitalization: Font.MixedCase
                    onClicked: statsView.stats.runSubjectInsight()
                }
            }

            Item { implicitHeight: 12 }
        }
    }

    component SubjectRow: RowLayout {
        required property string display
        property string symbol
        property color tint
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        Layout.preferredHeight: 38
        spacing: 10
        SymbolIcon { symbol: parent.symbol; size: 18; color: parent.tint }
        Label {
            text: parent.display
            textFormat: Text.PlainText
            color: parent.tint
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }
}
