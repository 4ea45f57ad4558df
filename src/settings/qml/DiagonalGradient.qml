import QtQuick

// A rounded rectangle filled with a gradient from its top-leading to its bottom-trailing corner (a plain
// Rectangle's gradient runs only along one axis).
Canvas {
    id: canvas

    property color startColor: "transparent"
    property color endColor: "transparent"
    property real radius: 0

    onStartColorChanged: requestPaint()
    onEndColorChanged: requestPaint()
    onRadiusChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0)
            return
        const leading = Qt.application.layoutDirection === Qt.RightToLeft ? width : 0
        const fill = ctx.createLinearGradient(leading, 0, width - leading, height)
        fill.addColorStop(0, startColor)
        fill.addColorStop(1, endColor)
        ctx.fillStyle = fill
        ctx.beginPath()
        ctx.roundedRect(0, 0, width, height, radius, radius)
        ctx.fill()
    }
}
