import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import Lumoret.Core
import Lumoret.Platform

// Each line marked "fault" must be named by scripts/check-accent-text; no other line may be.
Page {
    id: page
    component LinkButton: ToolButton {
        contentItem: Label { text: "Load File"; color: page.Material.accent } // fault
    }
    Label { text: "Groups"; color: Material.accent } // fault
    Label {
        text: "Unit 2"
        color: enabled ? page.Material.accent // fault
                       : Material.hintTextColor
    }
    SymbolIcon { symbol: "plus"; color: AppTheme.accent } // fault
    Badge { symbolColor: Qt.alpha(Material.accent, 0.9) } // fault
    Button {
        Material.foreground: palette.highlight // fault
        text: question.markup(Material.accent) // fault
    }
    DialogButtonBox { // fault
        Button { text: "OK" }
    }
    TabBar {
        TabButton { text: "Quiz" } // fault
    }
    ColorDialog { id: chooser } // fault
    ComboBox { model: ["a", "b"] } // fault

    // Fills, borders and readable tints pass.
    Rectangle { color: Material.accent; border.color: AppTheme.accent }
    Label { color: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark) }
    Label {
        color: AppTheme.textOn(page.Material.accent)
        // Material.accent in a comment passes
    }
    SymbolIcon { color: selected ? AppTheme.textOn(AppTheme.accent) : "gray" }
    DialogButtonBox { Material.foreground: AppTheme.readableTint(Material.accent, false) }
    TabButton { Material.accent: AppTheme.readableTint(AppTheme.accent, false) }
    FileDialog { id: picker; onVisibleChanged: if (visible) DialogLooks.makeReadable(picker) }
    function paint(item) { item.color = Material.accent }
    Behavior on opacity { NumberAnimation {} }
}
