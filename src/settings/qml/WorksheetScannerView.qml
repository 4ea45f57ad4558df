import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The placeholder worksheet scanner: a counter that starts at 0 each time the screen is made and is never
// stored.
Pane {
    id: scanner
    objectName: "worksheetScannerView"

    property int count: 0

    ColumnLayout {
        anchors.centerIn: parent
        spacing: 12
        Label {
            objectName: "worksheetCount"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Count: %1").arg(scanner.count)
        }
        Button {
            objectName: "worksheetIncrement"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Increment")
            font.capitalization: Font.MixedCase
            onClicked: scanner.count++
        }
    }
}
