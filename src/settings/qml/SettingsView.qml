pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Settings
import Lumoret.Platform

// The settings screen: ten sections, every control bound to its preference and stored on every change,
// so there is no Save step and every other window follows at once.
Page {
    id: view
    objectName: "settingsView"

    // The host closes its window or sheet.
    signal closeRequested()

    readonly property SettingsState settings: SettingsState {}
    readonly property LibraryModeSetting modes: LibraryModeSetting {}
    readonly property LibraryBackgroundState choice: LibraryBackgroundState {}
    readonly property ModelServerSettings modelServer: ModelServerSettings {}
    // The accent as text on the settings' surfaces, moved until it reads there (a yellow accent would not).
    readonly property color accentText: AppTheme.readableTint(view.Material.accent, view.Material.theme === Material.Dark)

    font.capitalization: Font.MixedCase
    background: Rectangle { color: AppTheme.colors(view.Material.theme === Material.Dark).pageBackground }

    header: SheetHeader {
        title: qsTr("Settings")
        leading: ToolButton {
            objectName: "closeButton"
            font.capitalization: Font.MixedCase
            contentItem: Row {
                spacing: 4
                SymbolIcon { symbol: "xmark"; size: 18; color: view.accentText; anchors.verticalCenter: parent.verticalCenter }
                Label { objectName: "closeLabel"; text: qsTr("Close"); color: view.accentText; anchors.verticalCenter: parent.verticalCenter }
            }
            onClicked: view.closeRequested()
        }
    }

    component ToggleRow: RowLayout {
        id: toggleRow
        property alias text: label.text
        property alias checked: toggle.checked
        signal toggled(bool on)
        Layout.fillWidth: true
        spacing: 12
        Label {
            id: label
            Layout.fillWidth: true
            elide: Text.ElideRight
            font.pixelSize: 15
        }
        Switch {
            id: toggle
            objectName: toggleRow.objectName + "Switch"
            onToggled: toggleRow.toggled(checked)
        }
    }

    FocusInView { flickable: scroller.contentItem as Flickable }
    ScrollView {
        id: scroller
        anchors.fill: parent
        contentWidth: availableWidth

        ColumnLayout {
            id: form
            width: Math.min(scroller.availableWidth - 40, 640)
            x: (scroller.availableWidth - width) / 2
            spacing: 22

            Item { implicitHeight: 2 }

            // Every control stores at once, so a change that could not be stored is said here.
            Label {
                objectName: "settingsSaveFailure"
                Layout.fillWidth: true
                visible: text.length > 0
                text: view.settings.saveFailure
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: AppTheme.colors(view.Material.theme === Material.Dark).error
            }

            // 1: App Style
            SettingsSection {
                header: qsTr("App Style")
                footer: qsTr("Simple is great for young learners and uses a bigger, easier interface. Projects lets you group quizzes with files, images, and links. Teacher has tools for Teachers, like Converters, and HTML Builder.")
                SegmentedPicker {
                    objectName: "appStylePicker"
                    Accessible.name: qsTr("App Style")
                    Layout.fillWidth: true
                    Layout.topMargin: 4
                    model: LibraryModeListModel { developerMode: view.modes.developerMode }
                    selection: view.modes.settingsSelection
                    onPicked: mode => view.modes.setMode(mode)
                }
                Label {
                    objectName: "appStyleCaption"
                    Layout.fillWidth: true
                    Layout.bottomMargin: 2
                    text: view.modes.settingsCaption
                    wrapMode: Text.Wrap
                    font.pixelSize: 12
                    color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                }
            }

            // 2 to 4: the switches
            SettingsSection {
                footer: qsTr("Use a compact List instead of Library Cards.")
                ToggleRow {
                    objectName: "compactMode"
                    text: qsTr("Compact Mode")
                    checked: view.settings.useListLayout
                    onToggled: on => view.settings.useListLayout = on
                }
            }
            SettingsSection {
                footer: qsTr("Use flashcard-like cards in study mode.")
                ToggleRow {
                    objectName: "studyFlashcards"
                    text: qsTr("Study Mode Flashcards")
                    checked: view.settings.studyFlashcards
                    onToggled: on => view.settings.studyFlashcards = on
                }
            }
            SettingsSection {
                ToggleRow {
                    objectName: "analyticsOptOut"
                    text: qsTr("Opt out of Anonymous Analytics")
                    checked: view.settings.analyticsOptOut
                    onToggled: on => view.settings.analyticsOptOut = on
                }
            }

            // 5: Quiz Sharing
            SettingsSection {
                header: qsTr("Quiz Sharing")
                footer: qsTr("Nearby devices see this name. Teachers can send quizzes to you, and you'll always be asked before anything is saved.")
                TextField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Your Name")
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    text: view.settings.shareDisplayName
                    inputMethodHints: Qt.ImhNoPredictiveText
                    font.capitalization: Font.MixedCase
                    onTextEdited: view.settings.shareDisplayName = text
                }
            }

            // Live classes: the student's name. Left empty, the sharing name (or the account's) stands in,
            // except on a teacher's computer, which is then no student.
            SettingsSection {
                header: qsTr("Live Class")
                footer: qsTr("Teachers nearby can invite you to a live class under this name; left empty, they see the name under Quiz Sharing, or your account's name (in the Teacher style, nobody finds you). Students see it as your name when you host a class.")
                TextField {
                    objectName: "classNameField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Your Name in Class")
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    text: view.settings.classDisplayName
                    inputMethodHints: Qt.ImhNoPredictiveText
                    font.capitalization: Font.MixedCase
                    onTextEdited: view.settings.classDisplayName = text
                }
            }

            // On-device AI: the model server's address and what its check found
            SettingsSection {
                header: qsTr("On-device AI")
                footer: qsTr("Drafting questions from your notes, grading explanations and code, subject quizzes and insights, and the voice quiz use a language model server on this computer. Start llama.cpp's llama-server (it answers at http://127.0.0.1:8080/v1) or Ollama (http://127.0.0.1:11434/v1) and Lumoret finds it by itself, or type the address of your server here.")
                TextField {
                    id: modelAddress
                    objectName: "modelAddressField"
                    Layout.fillWidth: true
                    placeholderText: qsTr("Server Address, like http://127.0.0.1:8080/v1")
                    placeholderTextColor: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                    inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                    font.capitalization: Font.MixedCase
                    // Stored, and so checked, once typed: not at every keystroke, which would ask every prefix.
                    Component.onCompleted: text = view.modelServer.address
                    onEditingFinished: view.modelServer.address = text
                    Connections {
                        target: view.modelServer
                        function onChanged() {
                            if (!modelAddress.activeFocus)
                                modelAddress.text = view.modelServer.address
                        }
                    }
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 12
                    Label {
                        objectName: "modelStatus"
                        Layout.fillWidth: true
                        text: view.modelServer.status
                        textFormat: Text.PlainText
                        wrapMode: Text.Wrap
                        font.pixelSize: 13
                        color: view.modelServer.connected ? view.Material.foreground : AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                    }
                    Button {
                        objectName: "checkModelAgain"
                        flat: true
                        font.capitalization: Font.MixedCase
                        text: qsTr("Check Again")
                        onClicked: {
                            // A typed address not yet stored is the one to check.
                            view.modelServer.address = modelAddress.text
                            view.modelServer.checkAgain()
                        }
                    }
                }
            }

            // 6: Appearance
            SettingsSection {
                header: qsTr("Appearance")
                footer: qsTr("Choose a custom accent color for Lumoret.")
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: qsTr("Accent Color")
                        font.pixelSize: 15
                    }
                    AbstractButton {
                        objectName: "accentColorButton"
                        implicitWidth: 40
                        implicitHeight: 40
                        Accessible.name: qsTr("Accent Color")
                        contentItem: Item {}
                        background: Rectangle {
                            radius: 14
                            color: view.settings.accentColor
                            border.width: 3
                            border.color: AppTheme.colors(view.Material.theme === Material.Dark).swatchBorder
                        }
                        onClicked: {
                            accentDialog.selectedColor = view.settings.accentColor
                            accentDialog.open()
                        }
                    }
                }
                Button {
                    id: resetAccent
                    objectName: "resetAccentButton"
                    visible: view.settings.customAccent
                    flat: true
                    leftPadding: 0
                    font.capitalization: Font.MixedCase
                    text: qsTr("Reset Accent Color")
                    contentItem: Label {
                        text: resetAccent.text
                        color: view.accentText
                        font.pixelSize: 15
                    }
                    onClicked: view.settings.resetAccentColor()
                }
            }

            // 7: backgrounds
            SettingsSection {
                header: view.settings.backgroundHeader
                footer: view.settings.backgroundFooter
                Flickable {
                    objectName: "backgroundSwatches"
                    Layout.fillWidth: true
                    implicitHeight: swatchRow.implicitHeight + 12
                    contentWidth: swatchRow.implicitWidth + 8
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    Row {
                        id: swatchRow
                        x: 4
                        y: 6
                        spacing: 14
                        Repeater {
                            model: LibraryBackgroundPresetModel {}
                            delegate: AbstractButton {
                                id: swatch
                                required property string raw
                                required property string name
                                required property color startColor
                                required property color endColor
                                required property bool isNone
                                readonly property bool selected: view.choice.raw === swatch.raw
                                objectName: "swatch_" + swatch.raw
                                implicitWidth: 64
                                implicitHeight: column.implicitHeight
                                text: swatch.name
                                Accessible.checked: selected
                                // Around tile and name, clear of the outline that marks the chosen one.
                                FocusMark { outset: 4; controlRadius: 12 }
                                contentItem: Item {}
                                background: Column {
                                    id: column
                                    spacing: 6
                                    Item {
                                        width: 64
                                        height: 64
                                        Rectangle {
                                            anchors.fill: parent
                                            visible: swatch.isNone
                                            radius: 12
                                            color: Qt.rgba(0.5, 0.5, 0.5, 0.2)
                                            SymbolIcon {
                                                anchors.centerIn: parent
                                                symbol: "nosign"
                                                size: 26
                                                color: AppTheme.colors(view.Material.theme === Material.Dark).secondaryLabel
                                            }
                                        }
                                        DiagonalGradient {
                                            anchors.fill: parent
                                            visible: !swatch.isNone
                                            radius: 12
                                            startColor: swatch.startColor
                                            endColor: swatch.endColor
                                        }
                                        // Drawn just outside the swatch, so it also shows on a swatch of the accent's hue.
                                        Rectangle {
                                            objectName: "swatchOutline"
                                            anchors.fill: parent
                                            anchors.margins: -4
                                            visible: swatch.selected
                                            radius: 15
                                            color: "transparent"
                                            border.width: 3
                                            border.color: view.Material.accent
                                        }
                                    }
                                    Label {
                                        width: 64
                                        horizontalAlignment: Text.AlignHCenter
                                        text: swatch.name
                                        font.pixelSize: 12
                                        elide: Text.ElideRight
                                    }
                                }
                                onClicked: view.choice.setBackgroundPreset(swatch.raw)
                            }
                        }
                    }
                }
                LibraryBackgroundPhotoButton { Layout.leftMargin: -8 }
            }

            // 8
            SettingsSection {
                Label {
                    Layout.fillWidth: true
                    Layout.topMargin: 6
                    Layout.bottomMargin: 6
                    objectName: "recentlyDeletedHint"
                    text: view.modes.recentlyDeletedHint
                    wrapMode: Text.Wrap
                    font.pixelSize: 15
                }
            }

            // 9: links, when the build has any
            SettingsSection {
                plainCard: true
                visible: linkButtons.hasButtons
                SettingsLinkButtons {
                    id: linkButtons
                    Layout.fillWidth: true
                }
            }

            Item { implicitHeight: 16 }
        }
    }

    ColorDialog {
        id: accentDialog
        onVisibleChanged: if (visible) DialogLooks.makeReadable(accentDialog)
        objectName: "accentDialog"
        title: qsTr("Accent Color")
        onAccepted: view.settings.accentColor = selectedColor
    }
}
