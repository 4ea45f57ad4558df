import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// A question's clip: the preview, its size, "Remove", and the button that picks a file.
ColumnLayout {
    id: section

    property bool hasMedia
    property questionMedia media
    property string mediaInfo
    property bool attaching
    signal chooseClicked()
    signal removeClicked()

    spacing: 6

    QuestionMediaView {
        objectName: "clipPreview"
        visible: section.hasMedia
        Layout.fillWidth: true
        media: section.media
    }

    RowLayout {
        visible: section.hasMedia
        Layout.fillWidth: true
        Label {
            objectName: "clipInfo"
            text: section.mediaInfo
            textFormat: Text.PlainText
            font.pixelSize: 12
            color: AppTheme.colors(section.Material.theme === Material.Dark).secondaryLabel
        }
        Item { Layout.fillWidth: true }
        Button {
            objectName: "removeClip"
            text: qsTr("Remove")
            flat: true
            Material.foreground: Material.Red
            onClicked: section.removeClicked()
            FocusMark { outset: -4 }
        }
    }

    RowLayout {
        spacing: 8
        Button {
            id: chooseButton
            objectName: "chooseClip"
            flat: true
            enabled: !section.attaching
            text: section.hasMedia ? qsTr("Replace Audio or Video") : qsTr("Add Audio or Video")
            onClicked: section.chooseClicked()
            FocusMark { outset: -4 }
            contentItem: RowLayout {
                spacing: 6
                SymbolIcon {
                    symbol: "paperclip"
                    size: 18
                    color: chooseButton.enabled ? AppTheme.readableTint(chooseButton.Material.accent, chooseButton.Material.theme === Material.Dark) : chooseButton.Material.hintTextColor
                }
                Label {
                    text: chooseButton.text
                    color: chooseButton.enabled ? AppTheme.readableTint(chooseButton.Material.accent, chooseButton.Material.theme === Material.Dark) : chooseButton.Material.hintTextColor
                }
            }
        }
        BusyIndicator {
            objectName: "clipBusy"
            visible: section.attaching
            running: visible
            Layout.preferredWidth: 28
            Layout.preferredHeight: 28
        }
    }
}
