import QtQuick
import QtQuick.Controls
import Lumoret.Core

// A button of the Library toolbar; a compact toolbar gives it less room.
ToolButton {
    required property bool compact

    implicitWidth: compact ? 36 : Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                           implicitContentWidth + leftPadding + rightPadding)
    // The style's grey focus disc is barely seen on the toolbar.
    FocusMark { outset: -2; controlRadius: 8 }
}
