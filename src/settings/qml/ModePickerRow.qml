import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Settings
import Lumoret.Platform

// The onboarding app-style picker: the four offered modes ("Developer" is never offered here), the caption of
// the one shown, and the rewrite of "normal" or an unknown stored text to "projects" when it comes on screen.
ColumnLayout {
    id: row

    property string title
    // The row is on screen (its page is the pager's current one).
    property bool shown: true
    readonly property LibraryModeSetting modes: LibraryModeSetting {}

    spacing: 10
    Component.onCompleted: if (shown) modes.normalizeStoredMode()
    onShownChanged: if (shown) modes.normalizeStoredMode()

    Label {
        Layout.fillWidth: true
        text: row.title
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        font.pixelSize: 14
        font.weight: Font.Medium
    }
    SegmentedPicker {
        objectName: "onboardingModePicker"
        Accessible.name: qsTr("App Style")
        Layout.fillWidth: true
        model: LibraryModeListModel {}
        selection: row.modes.pickerSelection
        onPicked: mode => row.modes.setMode(mode)
    }
    Label {
        id: caption
        objectName: "onboardingModeCaption"
        Layout.fillWidth: true
        text: row.modes.pickerCaption
        wrapMode: Text.Wrap
        font.pixelSize: 12
        color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
        Behavior on text {
            SequentialAnimation {
                NumberAnimation { target: caption; property: "opacity"; to: 0; duration: 100; easing.type: Easing.InOutQuad }
                PropertyAction {}
                NumberAnimation { target: caption; property: "opacity"; to: 1; duration: 100; easing.type: Easing.InOutQuad }
            }
        }
    }
}
