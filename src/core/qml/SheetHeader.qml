import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts

// The bar on top of a sheet: an optional button at each end and the title centred between them.
Item {
    id: bar

    property string title
    property alias leading: leadingSlot.data
    property alias trailing: trailingSlot.data

    implicitHeight: 56

    Row {
        id: leadingSlot
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }

    Label {
        objectName: "sheetTitle"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, bar.width - 2 * Math.max(leadingSlot.width, trailingSlot.width) - 32)
        text: bar.title
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        horizontalAlignment: Text.AlignHCenter
        font.pixelSize: 17
        font.weight: Font.DemiBold
    }

    Row {
        id: trailingSlot
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
    }

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: bar.Material.dividerColor
    }
}
