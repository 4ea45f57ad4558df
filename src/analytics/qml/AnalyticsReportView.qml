pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Analytics
import Lumoret.Platform

// The service's A/B and usage report: asks for the report key while none is kept, then lists the report.
Pane {
    id: view
    objectName: "analyticsReportView"

    // Made with the screen; a test may hand in its own.
    property AnalyticsReportModel model: AnalyticsReportModel { }
    property alias keyInput: keyField.text

    padding: 0
    font.capitalization: Font.MixedCase

    // Every showing of the screen loads (when a key is kept).
    Component.onCompleted: if (visible) view.model.shown()
    onVisibleChanged: if (visible) view.model.shown()

    function saveKey() {
        view.model.saveKey(keyField.text)
        keyField.clear()
        view.model.load()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        // Title bar with the trailing menu.
        ToolBar {
            Layout.fillWidth: true
            Layout.preferredHeight: 56
            Material.background: view.Material.backgroundColor
            Material.foreground: view.Material.foreground
            Material.elevation: 0
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 4
                Label {
                    Layout.fillWidth: true
                    text: qsTr("A/B Analytics")
                    font.pixelSize: 22
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
                ToolButton {
                    id: menuButton
                    objectName: "reportMenuButton"
                    visible: view.model.configured && view.model.hasKey
                    contentItem: SymbolIcon { symbol: "ellipsis"; size: 22 }
                    onClicked: reportMenu.open()
                    FocusMark { outset: 0 }
                    FittedMenu {
                        id: reportMenu
                        x: menuButton.width - width
                        y: menuButton.height
                        MenuItem {
                            objectName: "refreshItem"
                            text: qsTr("Refresh")
                            onTriggered: view.model.load()
                        }
                        MenuItem {
                            objectName: "forgetKeyItem"
                            text: qsTr("Forget Report Key")
                            Material.foreground: Material.color(Material.Red)
                            onTriggered: view.model.forgetKey()
                        }
                    }
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: view.palette.mid
            opacity: 0.5
        }

        // The key works now but is asked for again at the next launch.
        Label {
            objectName: "sessionKeyNote"
            visible: view.model.configured && view.model.hasKey && !view.model.keyKeptAcrossLaunches
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 8
            wrapMode: Text.Wrap
            opacity: 0.65
            font.pixelSize: 13
            text: qsTr("The report key is kept for this session only: no keyring stored it.")
        }

        // No service: nothing to ask for.
        ColumnLayout {
            objectName: "notConfigured"
            visible: !view.model.configured
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.margins: 24
            spacing: 12
            Item { Layout.fillHeight: true }
            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: "chart.xyaxis.line"
                size: 56
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("The analytics service is not configured.")
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Label {
                Layout.fillWidth: true
                Layout.maximumWidth: 460
                Layout.alignment: Qt.AlignHCenter
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                opacity: 0.65
                text: qsTr("Usage events are neither recorded nor sent, and no report can be loaded. "
                           + "The service address and ingest key come from the build or from analytics.json "
                           + "in the configuration folder.")
            }
            Item { Layout.fillHeight: true }
        }

        // The key form.
        ScrollView {
            objectName: "keyForm"
            visible: view.model.configured && !view.model.hasKey
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth

            ColumnLayout {
                width: Math.min(parent.width - 48, 520)
                x: (parent.width - width) / 2
                spacing: 12

                Item { Layout.preferredHeight: 12 }
                // The keyring kept a key it was told to forget, or could not be read.
                Label {
                    objectName: "keyError"
                    visible: text.length > 0
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                    color: Material.color(Material.Red)
                    text: view.model.keyError
                }
                TextField {
                    id: keyField
                    objectName: "reportKeyField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Report key")
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    echoMode: TextInput.Password
                    inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText | Qt.ImhSensitiveData
                }
                AccentButton {
                    objectName: "saveKeyButton"
                    text: view.model.keyKeptAcrossLaunches ? qsTr("Save to Keyring") : qsTr("Use Key")
                    enabled: view.model.canSave(keyField.text)
                    onClicked: view.saveKey()
                }
                Label {
                    Layout.fillWidth: true
                    wrapMode: Text.Wrap
                    opacity: 0.65
                    font.pixelSize: 13
                    text: view.model.keyKeptAcrossLaunches
                          ? qsTr("This is the report key of the analytics service, not the ingest key. It's stored "
                                 + "in the keyring on this computer only.")
                          : qsTr("This is the report key of the analytics service, not the ingest key. No keyring "
                                 + "answered, so it's kept only until Lumoret quits and is never written to disk.")
                }
            }
        }

        // The report.
        ListView {
            id: list
            objectName: "reportList"
            visible: view.model.configured && view.model.hasKey
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: view.model.rows
            bottomMargin: 16
            ScrollBar.vertical: ScrollBar { }

            // Pull to refresh.
            property bool pulled: false
            onContentYChanged: if (dragging && contentY < originY - 70) pulled = true
            onDraggingChanged: if (!dragging && pulled) { pulled = false; view.model.load() }

            delegate: Loader {
                id: row
                required property int kind
                required property string label
                required property string value
                required property real fraction
                required property bool greyed
                required property bool badgeOn
                required property string metrics
                required property string outcomes
                // Room on the right for the scroll bar, so it never covers the values.
                width: ListView.view.width - 10
                // Each kind of row is a file of its own, made with the fields it shows.
                Component.onCompleted: {
                    switch (kind) {
                    case ABReportRows.Header:
                        setSource(Qt.resolvedUrl("ReportHeaderRow.qml"), { label: label })
                        break
                    case ABReportRows.Stat:
                        setSource(Qt.resolvedUrl("ReportStatRow.qml"), { label: label, value: value })
                        break
                    case ABReportRows.Day:
                        setSource(Qt.resolvedUrl("ReportDayRow.qml"), { label: label, value: value, fraction: fraction })
                        break
                    case ABReportRows.NoData:
                        setSource(Qt.resolvedUrl("ReportNoDataRow.qml"), { label: label })
                        break
                    case ABReportRows.Variant:
                        setSource(Qt.resolvedUrl("ReportVariantRow.qml"), {
                            label: label, value: value, greyed: greyed, badgeOn: badgeOn, metrics: metrics,
                            outcomes: outcomes
                        })
                        break
                    case ABReportRows.LiftLine:
                        setSource(Qt.resolvedUrl("ReportLiftRow.qml"), { label: label })
                        break
                    case ABReportRows.ErrorRow:
                        setSource(Qt.resolvedUrl("ReportErrorRow.qml"), { label: label })
                        break
                    case ABReportRows.LoadingRow:
                        setSource(Qt.resolvedUrl("ReportLoadingRow.qml"), { label: label })
                        break
                    }
                }
            }

            // A reload over a report already on screen.
            Rectangle {
                objectName: "refreshingOverlay"
                anchors.centerIn: parent
                visible: view.model.refreshing
                width: 64
                height: 64
                radius: 12
                color: Qt.rgba(view.palette.window.r, view.palette.window.g, view.palette.window.b, 0.85)
                border.color: Qt.rgba(0.5, 0.5, 0.5, 0.25)
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 40
                    height: 40
                    running: parent.visible
                }
            }
        }
    }
}
