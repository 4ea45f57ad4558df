import QtQuick
import QtQuick.Controls.Material

// The card behind the onboarding toggle and text-field rows: a translucent fill with rounded corners.
Rectangle {
    radius: 12
    color: Material.theme === Material.Dark ? Qt.rgba(1, 1, 1, 0.08) : Qt.rgba(0, 0, 0, 0.045)
}
