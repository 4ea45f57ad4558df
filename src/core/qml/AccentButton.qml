import QtQuick
import QtQuick.Controls
import QtQuick.Controls.impl
import QtQuick.Controls.Material
import Lumoret.Platform

// A highlighted button whose label reads on any accent. Material draws a filled one's label white and a
// flat one's in the bare accent, both lost on a light accent such as yellow: a filled face takes black or
// white by the accent's luminance, a flat one the accent moved until it reads on the theme's surfaces.
Button {
    id: control
    highlighted: true

    readonly property color labelColor: !enabled ? Material.hintTextColor
                                      : flat ? AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
                                      : AppTheme.textOn(Material.accent)

    icon.color: labelColor
    contentItem: IconLabel {
        spacing: control.spacing
        mirrored: control.mirrored
        display: control.display
        icon: control.icon
        text: control.text
        font: control.font
        color: control.labelColor
    }
    // Material marks a focused highlighted button only by a shade of its fill, which a keyboard user
    // cannot tell from hover.
    FocusMark { id: focusRing }

    // Tight rows and bars draw the ring closer in.
    property alias focusOutset: focusRing.outset
}
