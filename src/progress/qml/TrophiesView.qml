import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Progress
import Lumoret.Platform

// The trophies tab: the points ring, the earned trophies (or "No Trophies Yet") and the lifetime points.
Pane {
    id: trophiesView
    objectName: "trophiesView"

    property PointsLedger ledger
    readonly property TrophiesScreen screen: TrophiesScreen {
        id: screen
        ledger: trophiesView.ledger
    }

    padding: 0
    font.capitalization: Font.MixedCase
    background: Rectangle { color: AppTheme.colors(trophiesView.Material.theme === Material.Dark).pageBackground }

    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            width: Math.min(scroller.availableWidth - 32, 640)
            x: (scroller.availableWidth - width) / 2
            spacing: 18

            Label {
                text: qsTr("Trophies")
                font.pixelSize: 28
                font.bold: true
                Layout.topMargin: 16
            }

            XPRingView {
                quizPoints: screen.quizPoints // qmllint disable type
                Layout.fillWidth: true
            }

            ColumnLayout {
                objectName: "noTrophies"
                visible: screen.trophies.count === 0
                spacing: 12
                Layout.fillWidth: true
                Layout.topMargin: 30
                Layout.bottomMargin: 30
                SymbolIcon { symbol: "trophy"; size: 40; opacity: 0.6; Layout.alignment: Qt.AlignHCenter }
                Label {
                    text: qsTr("No Trophies Yet")
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                    Layout.alignment: Qt.AlignHCenter
                }
                Label {
                    text: qsTr("Complete quizzes to earn trophies.")
                    font.pixelSize: 12
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    Layout.fillWidth: true
                }
            }

            StatsSection {
                objectName: "trophiesSection"
                visible: screen.trophies.count > 0
                title: qsTr("Trophies")
                Repeater {
                    model: screen.trophies
                    TrophyRow {}
                }
            }

            StatsSection {
                objectName: "pointsSection"
                title: qsTr("Stats")
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 12
                    Layout.rightMargin: 12
                    Layout.preferredHeight: 44
                    spacing: 10
                    SymbolIcon { symbol: "star.fill"; size: 20; color: AppTheme.yellow }
                    Label { text: qsTr("Quiz Points"); Layout.fillWidth: true }
                    Label { objectName: "quizPointsValue"; text: screen.pointsText; font.bold: true }
                }
            }

            Item { implicitHeight: 12 }
        }
    }
}
