import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A small note below the fields it explains.
Label {
    Layout.fillWidth: true
    wrapMode: Text.Wrap
    font.pixelSize: 11
    color: Material.secondaryTextColor
}
