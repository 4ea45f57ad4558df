pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Material
import Lumoret.Platform

// Ten small dots flying out and fading when an answer was right.
Item {
    id: root

    property bool active: false
    property int particleCount: 10

    width: 1
    height: 1
    visible: active

    readonly property var palette: [AppTheme.celebrationYellow, AppTheme.celebrationGreen, Material.accent, AppTheme.celebrationOrange]
    property real travel: 0

    onActiveChanged: if (active) fly.restart()
    NumberAnimation { id: fly; target: root; property: "travel"; from: 0; to: 1; duration: 600; easing.type: Easing.OutQuad }

    Repeater {
        model: root.particleCount
        delegate: Rectangle {
            required property int index
            readonly property real angle: 2 * Math.PI * index / root.particleCount
            width: 6
            height: 6
            radius: 3
            color: root.palette[Math.floor(Math.random() * root.palette.length)]
            x: Math.cos(angle) * 50 * root.travel - 3
            y: Math.sin(angle) * 50 * root.travel - 3
            opacity: 1 - root.travel
        }
    }
}
