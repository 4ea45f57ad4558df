pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The sample quizzes' search and list, made by SampleLibrarySheet each time it shows.
ColumnLayout {
    id: page
    required property SampleLibrarySheet sheet

    readonly property PredefinedLibraryModel samples: PredefinedLibraryModel {
        objectName: "sampleLibraryModel"
        browser: page.sheet.vm ? page.sheet.vm.browser : null
    }
    spacing: 0

    TextField {
        objectName: "sampleSearchField"
        Layout.fillWidth: true
        Layout.margins: 12
        placeholderText: qsTr("Search quizzes")
        placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        text: page.samples.searchText
        onTextEdited: page.samples.searchText = text
    }
    ListView {
        objectName: "sampleList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        model: page.samples
        ScrollBar.vertical: ScrollBar {}
        delegate: ItemDelegate {
            id: sampleRow
            required property int index
            required property string title
            required property string subtitle
            required property string symbol
            required property string color
            required property bool added
            objectName: "sampleRow"
            width: ListView.view.width
            topPadding: 4 + 8
            bottomPadding: 4 + 8
            enabled: !added
            onClicked: page.samples.addQuiz(sampleRow.index)
            contentItem: RowLayout {
                spacing: 16
                Rectangle {
                    implicitWidth: 50
                    implicitHeight: 50
                    radius: 16
                    color: sampleRow.color
                    SymbolIcon {
                        anchors.centerIn: parent
                        symbol: sampleRow.symbol
                        size: 22
                        color: "white"
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        Layout.fillWidth: true
                        text: sampleRow.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.weight: Font.DemiBold
                    }
                    Label {
                        Layout.fillWidth: true
                        text: sampleRow.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.pixelSize: 12
                        opacity: 0.65
                    }
                }
                SymbolIcon {
                    objectName: "sampleStatus"
                    symbol: sampleRow.added ? "checkmark.circle.fill" : "plus.circle.fill"
                    size: 24
                    color: sampleRow.added ? AppTheme.green : AppTheme.readableTint(sampleRow.Material.accent, sampleRow.Material.theme === Material.Dark)
                    // The disabled row would grey the tick out.
                    opacity: 1
                }
            }
        }
    }

    AlertDialog {
        objectName: "sampleErrorAlert"
        title: qsTr("Couldn't Add Quiz")
        message: page.samples.errorMessage
        visible: page.samples.showError
        onClosed: page.samples.showError = false
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
    }
}
