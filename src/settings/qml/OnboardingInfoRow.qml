pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// An onboarding item that only tells: a symbol and a text, made by OnboardingItemView.
RowLayout {
    id: row
    required property string icon
    required property string text

    spacing: 8
    SymbolIcon {
        Layout.leftMargin: 12
        Layout.alignment: Qt.AlignTop
        symbol: row.icon
        size: 16
        color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
    }
    Label {
        Layout.fillWidth: true
        Layout.rightMargin: 12
        text: row.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 13
        color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
    }
}
