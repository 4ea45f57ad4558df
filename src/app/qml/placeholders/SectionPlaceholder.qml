import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core

// Holds the place of a screen that another part of the application provides.
Pane {
    id: placeholder
    objectName: "sectionPlaceholder"

    property string title
    property string symbol
    property string detail
    // The window's view model, for the screens that take one.
    property var viewModel: null

    padding: 24

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width, 420)
        spacing: 12

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: placeholder.symbol
            size: 56
            opacity: 0.45
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            textFormat: Text.PlainText
            text: placeholder.title
            font.pixelSize: 22
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            visible: text.length > 0
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            opacity: 0.65
            textFormat: Text.PlainText
            text: placeholder.detail.length > 0 ? placeholder.detail
                : placeholder.viewModel && placeholder.viewModel.hasQuiz
                  ? qsTr("%n question(s)", "", placeholder.viewModel.questionCount) : ""
        }
    }
}
