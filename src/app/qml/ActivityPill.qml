import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import QtQuick.Shapes
import Lumoret
import Lumoret.Platform

// The floating capsule at the top of a quiz window that shows the current background activity (a quiz
// being sent to a nearby device). Nothing at all is drawn while no activity runs.
Item {
    id: pill
    objectName: "activityPill"

    // The window may switch the banner off (the "simple" library mode).
    property bool allowed: true
    readonly property bool shown: allowed && ActivityStatus.active

    anchors.horizontalCenter: parent ? parent.horizontalCenter : undefined
    width: Math.min(capsule.implicitWidth, parent ? parent.width - 32 : capsule.implicitWidth)
    height: capsule.implicitHeight + 8
    visible: opacity > 0
    opacity: shown ? 1 : 0
    z: 100

    Behavior on opacity { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }

    Rectangle {
        id: capsule
        y: pill.shown ? 8 : -height
        width: pill.width
        // Whole pixels: the layout snaps widths to them, and a label a fraction short would elide.
        implicitWidth: Math.ceil(row.implicitWidth) + 34
        implicitHeight: row.implicitHeight + 20
        radius: height / 2
        color: Qt.alpha(pill.Material.backgroundColor, 0.92)
        border.width: 1
        border.color: Qt.alpha(pill.Material.foreground, 0.08)

        Behavior on y { SpringAnimation { spring: 4; damping: 0.4; epsilon: 0.25 } }

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 10

            BusyIndicator {
                objectName: "activitySpinner"
                visible: !ActivityStatus.hasProgress
                running: visible && pill.shown
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                padding: 0
            }

            // A ring filled clockwise from the top by the progress.
            Item {
                objectName: "activityRing"
                visible: ActivityStatus.hasProgress
                Layout.preferredWidth: 18
                Layout.preferredHeight: 18
                Shape {
                    anchors.fill: parent
                    layer.enabled: true
                    layer.samples: 4
                    ShapePath {
                        fillColor: "transparent"
                        strokeColor: Qt.alpha(pill.Material.foreground, 0.15)
                        strokeWidth: 3
                        PathAngleArc { centerX: 9; centerY: 9; radiusX: 7.5; radiusY: 7.5; startAngle: 0; sweepAngle: 360 }
                    }
                    ShapePath {
                        fillColor: "transparent"
                        strokeColor: pill.Material.accent
                        strokeWidth: 3
                        capStyle: ShapePath.RoundCap
                        PathAngleArc {
                            centerX: 9; centerY: 9; radiusX: 7.5; radiusY: 7.5
                            startAngle: -90
                            sweepAngle: 360 * ActivityStatus.progress
                        }
                    }
                }
            }

            Label {
                objectName: "activityText"
                Layout.fillWidth: true
                Layout.maximumWidth: Math.ceil(implicitWidth)
                textFormat: Text.PlainText
                text: ActivityStatus.text
                font.pixelSize: 14
                elide: Text.ElideRight
                maximumLineCount: 1
                wrapMode: Text.NoWrap
            }

            Label {
                objectName: "activityPercent"
                visible: ActivityStatus.hasProgress
                text: ActivityStatus.percent + "%"
                font.pixelSize: 14
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
        }
    }
}
