pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// Study mode without a quiz: the standard empty state of the app, a symbol and a title, no description.
Item {
    ColumnLayout {
        objectName: "noQuizLoaded"
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 12
        SymbolIcon { symbol: "book"; size: 56; opacity: 0.45; Layout.alignment: Qt.AlignHCenter }
        Label {
            objectName: "noQuizLoadedTitle"
            text: qsTr("No Quiz Loaded")
            font.pixelSize: 20
            font.weight: Font.DemiBold
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
