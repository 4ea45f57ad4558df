import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Progress
import Lumoret.Platform

// The points ring: the level's progress as an arc from the top, "Lv N" and the total inside, and
// "N / 1000 XP" below.
// The points are a qint64, a type Qt 6.4's qmllint does not know, so it cannot type the alias to them.
ColumnLayout { // qmllint disable alias
    id: ring
    objectName: "xpRing"

    property alias quizPoints: figures.quizPoints
    readonly property PointsRingModel figures: PointsRingModel { id: figures }
    // Animated toward the model's arc, as the level fills.
    property real shownFraction: figures.arcFraction
    Behavior on shownFraction { SpringAnimation { spring: 4; damping: 1; epsilon: 0.001 } }
    onShownFractionChanged: arc.requestPaint()

    spacing: 12

    Item {
        Layout.alignment: Qt.AlignHCenter
        Layout.topMargin: 12
        implicitWidth: 140
        implicitHeight: 140

        Canvas {
            id: arc
            anchors.fill: parent
            onPaint: {
                const ctx = getContext("2d")
                ctx.reset()
                const c = width / 2
                const r = c - 9
                ctx.lineWidth = 18
                ctx.lineCap = "butt"
                ctx.strokeStyle = Qt.rgba(0.5, 0.5, 0.5, 0.25)
                ctx.beginPath()
                ctx.arc(c, c, r, 0, Math.PI * 2)
                ctx.stroke()
                if (ring.shownFraction <= 0)
                    return
                const start = -Math.PI / 2
                const gradient = ctx.createConicalGradient(c, c, start)
                gradient.addColorStop(0, AppTheme.orange)
                gradient.addColorStop(0.33, AppTheme.yellow)
                gradient.addColorStop(0.66, AppTheme.pink)
                gradient.addColorStop(1, AppTheme.orange)
                ctx.strokeStyle = gradient
                ctx.lineCap = "round"
                ctx.beginPath()
                ctx.arc(c, c, r, start, start + Math.PI * 2 * ring.shownFraction)
                ctx.stroke()
            }
        }
        ColumnLayout {
            anchors.centerIn: parent
            spacing: 2
            Label {
                objectName: "xpLevel"
                text: figures.levelText
                font.pixelSize: 26
                font.bold: true
                Layout.alignment: Qt.AlignHCenter
            }
            Label {
                objectName: "xpTotal"
                text: figures.totalText
                font.pixelSize: 12
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                Layout.alignment: Qt.AlignHCenter
            }
        }
    }
    Label {
        objectName: "xpCaption"
        text: figures.captionText
        font.pixelSize: 15
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        Layout.alignment: Qt.AlignHCenter
        Layout.bottomMargin: 12
    }
}
