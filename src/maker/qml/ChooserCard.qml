import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Maker

// A large card of the creation chooser: icon, title and description on a gradient.
AbstractButton {
    id: card

    property string symbol
    property string description
    property color textColor: "white"
    property Gradient fill

    implicitHeight: Math.max(220, content.implicitHeight + 60)
    hoverEnabled: true
    // Tab stops here and Return chooses, as Space does.
    focusPolicy: Qt.StrongFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: text
    Accessible.description: description

    background: Rectangle {
        radius: 30
        gradient: card.fill
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            color: "black"
            opacity: card.pressed ? 0.12 : card.hovered ? 0.05 : 0
        }
    }
    FocusMark { controlRadius: 30 }

    contentItem: Item {
        ColumnLayout {
            id: content
            anchors.centerIn: parent
            width: parent.width
            spacing: 16

            SymbolIcon {
                Layout.alignment: Qt.AlignHCenter
                symbol: card.symbol
                size: 50
                color: card.textColor
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: card.text
                font.pixelSize: 28
                font.bold: true
                color: card.textColor
            }
            Label {
                Layout.fillWidth: true
                text: card.description
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 15
                color: card.textColor
            }
        }
    }
    padding: 30
}
