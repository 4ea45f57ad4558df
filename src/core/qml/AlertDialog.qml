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
    Overlay.modal: ModalDim {}
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    closePolicy: Popup.CloseOnEscape
    // Buttons read as written ("Keep Playing"), as everywhere else in the app: Material would capitalise them.
    font.capitalization: Font.MixedCase
    // The parts' own implicit heights, not the style's sum of the dialog's cached ones: the dialog
    // updates those while it lays the parts out, a binding loop once the message wraps at a new width.
    implicitHeight: topPadding + messageLabel.implicitHeight + bottomPadding
                    + (header && header.visible ? header.implicitHeight + spacing : 0)
                    + (footer && footer.visible ? footer.implicitHeight + spacing : 0)

    // Titles may name a file: never read as markup. A long one wraps: the question must show whole.
    header: Label {
        objectName: "alertTitle"
        text: alert.title
        visible: alert.title.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
        background: Rectangle {
            radius: 2
            color: alert.Material.dialogColor
        }
    }

    contentItem: Label {
        id: messageLabel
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
