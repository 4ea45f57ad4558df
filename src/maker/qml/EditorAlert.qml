import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// A small centred alert: title, message, buttons given by the user of it.
Dialog {
    id: alert

    property string message
    default property alias buttons: box.contentData

    modal: true
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    closePolicy: Popup.CloseOnEscape

    contentItem: Label {
        objectName: "alertMessage"
        text: alert.message
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: alert.Material.secondaryTextColor
    }

    footer: DialogButtonBox {
        id: box
        alignment: Qt.AlignRight
    }
}
