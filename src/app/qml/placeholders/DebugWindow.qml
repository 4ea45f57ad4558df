import QtQuick
import QtQuick.Controls

// Stand-in for the debug window until the debug screen arrives. Not tinted.
ApplicationWindow {
    width: 560
    height: 640
    minimumWidth: 520
    minimumHeight: 600
    title: qsTr("Debug")

    Label {
        anchors.centerIn: parent
        text: qsTr("Debug")
        font.pixelSize: 24
    }
}
