import QtQuick
import Lumoret.Settings

// The compact pager's style page: every mode, "Developer" too, stored as picked. Made by OnboardingItemView.
StyleListRow {
    readonly property LibraryModeSetting modes: LibraryModeSetting {}
    selection: modes.settingsSelection
    onPicked: mode => modes.setMode(mode)
}
