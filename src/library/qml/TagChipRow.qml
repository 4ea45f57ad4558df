pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Platform

// A card's or row's tags: at most maxVisible chips, then "+N" for the rest. Without tags it draws nothing
// and takes no space. The tags are the library model's own role (name and colour of each), built once
// per scan, so a card holds no model of its own.
Row {
    id: row
    objectName: "tagChipRow"

    required property var tags
    property int maxVisible: 3
    // Cards are narrow: a long name is shortened sooner there.
    property real chipMaximumWidth: 220
    // The room the row may take. Chips share it rather than run past its edge: each one narrows (its name
    // elided) down to the smallest chip that still shows a letter, and the chips that fit no longer are
    // counted in "+N".
    property real availableWidth: Infinity
    readonly property real smallestChip: 36

    readonly property int fittingCount: {
        const wanted = Math.min(Math.max(0, maxVisible), tags.length)
        if (!isFinite(availableWidth))
            return wanted
        for (let n = wanted; n > 0; --n) {
            const rest = tags.length - n
            const countRoom = rest > 0 ? overflow.measuredWidth(rest) + spacing : 0
            if (n * smallestChip + (n - 1) * spacing + countRoom <= availableWidth)
                return n
        }
        return 0
    }
    readonly property int hiddenCount: Math.max(0, tags.length - fittingCount)
    readonly property real chipWidthLimit: {
        if (!isFinite(availableWidth) || fittingCount === 0)
            return chipMaximumWidth
        const countRoom = hiddenCount > 0 ? overflow.measuredWidth(hiddenCount) + spacing : 0
        const share = (availableWidth - countRoom - (fittingCount - 1) * spacing) / fittingCount
        return Math.max(smallestChip, Math.min(chipMaximumWidth, share))
    }

    spacing: 4
    visible: tags.length > 0

    Repeater {
        model: row.tags.slice(0, row.fittingCount)
        TagChip {
            required property var modelData
            // Bound, the chip is made before the row takes it.
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            name: modelData.name
            tagColor: modelData.color
            maximumWidth: row.chipWidthLimit
        }
    }
    Label {
        id: overflow
        objectName: "tagChipOverflow"
        anchors.verticalCenter: parent.verticalCenter
        visible: row.hiddenCount > 0
        text: "+" + row.hiddenCount
        font.pixelSize: 11
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel

        // Digits share one width in the fonts the style uses.
        TextMetrics { id: plusMetrics; font: overflow.font; text: "+" }
        TextMetrics { id: digitMetrics; font: overflow.font; text: "0" }
        function measuredWidth(count) {
            return Math.ceil(plusMetrics.advanceWidth + String(count).length * digitMetrics.advanceWidth)
        }
    }
}
