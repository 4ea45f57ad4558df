import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// Holds the place of a screen another part of the application provides: its title and symbol, and a
// "Done" button when it is shown as a cover.
Pane {
    id: placeholder
    objectName: "sectionPlaceholder"

    property string title
    property string symbol
    property string detail
    property bool showDone: false
    // The window's view model, for the screens that take one: without a detail, its question count shows.
    property LumoretViewModel viewModel: null
    signal done()

    padding: 24
    font.capitalization: Font.MixedCase

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width, 440)
        spacing: 12

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: placeholder.symbol
            size: 56
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: placeholder.title
            textFormat: Text.PlainText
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
                  ? qsTr("%n question(s)", "", placeholder.viewModel.run.questionCount) : ""
        }
        AccentButton {
            objectName: "placeholderDone"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: placeholder.showDone
            text: qsTr("Done")
            onClicked: placeholder.done()
        }
    }
}
