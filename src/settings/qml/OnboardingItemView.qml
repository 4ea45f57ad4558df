pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings

// The row for one onboarding item, chosen by its kind.
Loader {
    id: itemView

    required property string kind
    required property var keys
    required property string key
    required property string title
    required property string subtitle
    required property string icon
    required property string text
    required property string placeholder
    required property bool defaultValue
    property bool shown: true

    // The row's file, by the item's kind.
    readonly property string file: {
        switch (kind) {
        case "toggle": return "MultiKeyToggleRow.qml"
        case "info": return "OnboardingInfoRow.qml"
        case "modePicker": return "ModePickerRow.qml"
        case "textField": return "NameFieldRow.qml"
        case "modePreview": return "ModePreviewRow.qml"
        case "styleList": return "OnboardingStyleRow.qml"
        }
        return ""
    }
    // The file made last: the first change and the completion both ask, and it is made once.
    property string shownFile
    onFileChanged: show()
    Component.onCompleted: show()
    function show() {
        if (shownFile === file)
            return
        shownFile = file
        switch (kind) {
        case "toggle":
            setSource(Qt.resolvedUrl(file), { keys: keys, title: title, subtitle: subtitle, icon: icon,
                                              defaultValue: defaultValue })
            break
        case "info":
            setSource(Qt.resolvedUrl(file), { icon: icon, text: text })
            break
        case "modePicker":
            setSource(Qt.resolvedUrl(file), { title: title, shown: Qt.binding(() => itemView.shown) })
            break
        case "textField":
            setSource(Qt.resolvedUrl(file), { key: key, title: title, placeholder: placeholder, icon: icon })
            break
        case "modePreview":
        case "styleList":
            setSource(Qt.resolvedUrl(file), {})
            break
        default:
            source = ""
        }
    }
}
