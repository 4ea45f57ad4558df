import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core

// A class screen over the whole window; only its own buttons close it.
Popup {
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    // The keys go onto the class screen, and Tab stays on it.
    focus: true
    Overlay.modal: ModalDim {}
    padding: 0
    closePolicy: Popup.NoAutoClose
    background: Rectangle { color: Material.backgroundColor }
    font.capitalization: Font.MixedCase
}
