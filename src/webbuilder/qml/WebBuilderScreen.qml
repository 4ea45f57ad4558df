pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player
import Lumoret.WebBuilder

// The web builder: import a quiz, see its one-file web page live, adjust it on four panels and share it.
Page {
    id: screen
    objectName: "webBuilderScreen"

    // Tab to a control below the fold scrolls to it: the panel's, then the whole screen's in a short window.
    FocusInView { flickable: panelArea.contentItem as Flickable }
    FocusInView { flickable: outer }

    readonly property WebBuilderState state: WebBuilderState {}
    readonly property color secondaryBackground: Qt.rgba(Material.foreground.r, Material.foreground.g,
                                                          Material.foreground.b, 0.06)

    Component.onCompleted: state.refreshLocalFiles()
    onVisibleChanged: if (visible) state.refreshLocalFiles()

    header: ToolBar {
        Material.background: "transparent"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            Label {
                text: qsTr("Web Builder")
                font.pixelSize: 17
                font.weight: Font.DemiBold
                Layout.fillWidth: true
            }
            ToolButton {
                id: menuButton
                objectName: "webBuilderMenuButton"
                enabled: screen.state.loaded
                Accessible.name: qsTr("Share")
                contentItem: SymbolIcon { symbol: "square.and.arrow.up"; size: 20; opacity: menuButton.enabled ? 1 : 0.4 }
                onClicked: barMenu.popup(menuButton, 0, menuButton.height)
                FocusMark { outset: 0 }
                FittedMenu {
                    id: barMenu
                    MenuItem {
                        objectName: "shareHtmlCommand"
                        text: qsTr("Share as .html file")
                        onTriggered: screen.state.exportHTML()
                    }
                }
            }
        }
    }

    // In a short window the whole screen scrolls, so the panels keep a usable height.
    Flickable {
        id: outer
        anchors.fill: parent
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        interactive: contentHeight > height
        clip: true
        ScrollBar.vertical: ScrollBar { policy: outer.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff }

    ColumnLayout {
        id: body
        width: outer.width
        // The card, its rows, the switcher and at least 220 for the panel; no layout sizes, to stay out of loops.
        height: Math.max(screen.availableHeight, card.Layout.preferredHeight + (screen.state.loaded ? 110 : 0) + 300)
        spacing: 0

        // The upper block: the preview card (or the import panel) and, once loaded, its two rows.
        ColumnLayout {
            id: upper
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 8

            Rectangle {
                id: card
                objectName: "previewCard"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.preferredHeight: Math.min(360, Math.max(240, screen.height * 0.45))
                radius: 22
                color: screen.secondaryBackground
                border.width: 1
                border.color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
                clip: true

                Loader {
                    id: previewLoader
                    objectName: "previewLoader"
                    anchors.fill: parent
                    // The web view can't be clipped to the rounded corners; the card's frame stays around it.
                    anchors.margins: 8
                    // Qt WebEngine is loaded only once a page is shown.
                    active: screen.state.loaded && CodePreviewWeb.available && CodePreviewWeb.profile !== null
                    source: "WebBuilderWebPreview.qml"
                    onLoaded: item.html = Qt.binding(() => screen.state.pageHtml)
                }
                Label {
                    visible: screen.state.loaded && !previewLoader.active
                    anchors.centerIn: parent
                    width: parent.width - 40
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("The preview needs Qt WebEngine. The exported page works in any browser.")
                }
                Label {
                    objectName: "previewFailureReason"
                    visible: screen.state.loaded && !previewLoader.active && text !== ""
                    anchors.top: parent.verticalCenter
                    anchors.topMargin: 36
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: parent.width - 40
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignHCenter
                    textFormat: Text.PlainText
                    opacity: 0.7
                    text: CodePreviewWeb.available ? CodePreviewWeb.failure : ""
                }

                ColumnLayout {
                    objectName: "importPanel"
                    visible: !screen.state.loaded
                    anchors.centerIn: parent
                    width: parent.width - 32
                    spacing: 12
                    SymbolIcon {
                        Layout.alignment: Qt.AlignHCenter
                        symbol: "globe"
                        size: 44
                        color: AppTheme.readableTint(AppTheme.accent, screen.Material.theme === Material.Dark)
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Turn a quiz into a website")
                        font.pixelSize: 17
                        font.weight: Font.DemiBold
                    }
                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        Layout.maximumWidth: parent.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        text: qsTr("Import a .lumoretn, Blooket/Kahoot CSV, or text file")
                        font.pixelSize: 13
                        opacity: 0.65
                    }
                    AbstractButton {
                        id: importButton
                        objectName: "importFileButton"
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: importLabel.implicitWidth + 44
                        implicitHeight: importLabel.implicitHeight + 20
                        Accessible.name: importLabel.text
                        Accessible.role: Accessible.Button
                        focusPolicy: Qt.StrongFocus
                        enabled: !screen.state.importing
                        onClicked: screen.openPicker()
                        background: Rectangle {
                            radius: height / 2
                            opacity: importButton.enabled ? 1 : 0.5
                            color: importButton.down ? Qt.darker(AppTheme.accent, 1.15) : AppTheme.accent
                        }
                        FocusMark { controlRadius: parent.height / 2 }
                        contentItem: Label {
                            id: importLabel
                            text: qsTr("Import file")
                            color: AppTheme.textOn(AppTheme.accent)
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                    ListView {
                        objectName: "localFileRow"
                        visible: count > 0
                        // Centred while it fits; scrolls sideways when it doesn't.
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredWidth: Math.min(contentWidth, parent.width)
                        Layout.preferredHeight: 32
                        orientation: ListView.Horizontal
                        spacing: 8
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        model: screen.state.localFiles
                        delegate: AbstractButton {
                            id: fileButton
                            objectName: "localFileButton"
                            required property string label
                            required property var value
                            height: 32
                            width: fileLabel.implicitWidth + 24
                            Accessible.name: label
                            Accessible.role: Accessible.Button
                            focusPolicy: Qt.StrongFocus
                            enabled: !screen.state.importing
                            onClicked: screen.state.importFile(value)
                            background: Rectangle {
                                radius: height / 2
                                color: Qt.rgba(fileButton.Material.foreground.r, fileButton.Material.foreground.g,
                                               fileButton.Material.foreground.b, fileButton.hovered ? 0.14 : 0.08)
                            }
                            // Inside the row's clip: a ring outside the button would be cut off.
                            FocusMark { outset: -1; controlRadius: parent.height / 2 }
                            contentItem: Label {
                                id: fileLabel
                                text: fileButton.label
                                textFormat: Text.PlainText
                                font.pixelSize: 13
                                horizontalAlignment: Text.AlignHCenter
                                verticalAlignment: Text.AlignVCenter
                            }
                        }
                    }
                    BusyIndicator {
                        objectName: "importBusy"
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: 32
                        Layout.preferredWidth: 32
                        visible: running
                        running: screen.state.importing
                    }
                    Label {
                        objectName: "importError"
                        visible: screen.state.error !== ""
                        Layout.maximumWidth: parent.width
                        wrapMode: Text.Wrap
                        horizontalAlignment: Text.AlignHCenter
                        Layout.alignment: Qt.AlignHCenter
                        text: screen.state.error
                        textFormat: Text.PlainText
                        font.pixelSize: 13
                        color: AppTheme.colors(screen.Material.theme === Material.Dark).error
                    }
                }
            }

            RowLayout {
                visible: screen.state.loaded
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                Label {
                    objectName: "loadedRow"
                    Layout.fillWidth: true
                    text: screen.state.loadedText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    opacity: 0.65
                }
                BusyIndicator {
                    objectName: "loadAnotherBusy"
                    Layout.preferredHeight: 28
                    Layout.preferredWidth: 28
                    visible: running
                    running: screen.state.importing
                }
                Button {
                    objectName: "loadAnotherButton"
                    enabled: !screen.state.importing
                    text: qsTr("Load another")
                    flat: true
                    font.pixelSize: 13
                    font.capitalization: Font.MixedCase
                    onClicked: screen.openPicker()
                    FocusMark { outset: -2 }
                }
            }
            // A failed "Load another" keeps the quiz shown and says why here.
            Label {
                objectName: "loadAnotherError"
                visible: screen.state.loaded && screen.state.error !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: screen.state.error
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: AppTheme.colors(screen.Material.theme === Material.Dark).error
            }
            Label {
                objectName: "importNotes"
                visible: screen.state.loaded && screen.state.importNotes !== ""
                Layout.fillWidth: true
                Layout.leftMargin: 20
                Layout.rightMargin: 20
                text: screen.state.importNotes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.pixelSize: 12
                opacity: 0.65
            }
            RowLayout {
                visible: screen.state.loaded
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 8
                WebBuilderShareButton {
                    id: shareButton
                    objectName: "shareHtmlButton"
                    Layout.fillWidth: true
                    label: qsTr("Share as .html")
                    symbol: "square.and.arrow.up"
                    prominent: true
                    onClicked: screen.state.exportHTML()
                }
            }
        }

        // The section switcher and the selected panel.
        TabBar {
            id: sections
            objectName: "sectionSwitcher"
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            currentIndex: Math.max(0, Math.min(3, screen.state.tab))
            onCurrentIndexChanged: screen.state.tab = currentIndex
            Repeater {
                model: screen.state.sectionNames
                TabButton {
                    required property string modelData
                    text: modelData
                    font.capitalization: Font.MixedCase
                    // Material draws the chosen tab's title in the accent: the tint that reads instead.
                    Material.accent: AppTheme.readableTint(sections.Material.accent, sections.Material.theme === Material.Dark)
                    FocusMark { outset: -2 }
                }
            }
        }
        ScrollView {
            id: panelArea
            objectName: "panelArea"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            Loader {
                objectName: "panelLoader"
                x: 16
                width: panelArea.availableWidth - 32
                height: item ? (item as Item).implicitHeight + 24 : 0
                readonly property string file: ["ThemePanel.qml", "StylePanel.qml", "PlayPanel.qml"][screen.state.tab]
                                               ?? "TextPanel.qml"
                // The file made last: the first change and the completion both ask, and it is made once.
                property string shownFile
                onFileChanged: show()
                Component.onCompleted: show()
                function show() {
                    if (shownFile === file)
                        return
                    shownFile = file
                    setSource(Qt.resolvedUrl(file), { state: screen.state })
                }
            }
        }
    }
    }

    // The toast over the top edge; it shows and goes at once.
    Rectangle {
        objectName: "toast"
        visible: screen.state.toast !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: toastLabel.implicitWidth + 32
        height: toastLabel.implicitHeight + 20
        radius: height / 2
        color: screen.Material.dialogColor
        border.width: 1
        border.color: Qt.rgba(0.5, 0.5, 0.5, 0.3)
        Label {
            id: toastLabel
            anchors.centerIn: parent
            text: screen.state.toast
            textFormat: Text.PlainText
            font.pixelSize: 13
            font.weight: Font.Medium
        }
    }

    function openPicker() {
        if (!shareActions.fileChooserAvailable()) {
            screen.state.showToast(qsTr("No file chooser is available on this system."))
            return
        }
        picker.currentFolder = DialogFolders.start(screen.state.pickerFolder)
        picker.open()
    }
    ShareActions { id: shareActions }
    FileDialog {
        id: picker
        onVisibleChanged: if (visible) DialogLooks.makeReadable(picker)
        objectName: "webBuilderPicker"
        title: qsTr("Import a Quiz")
        fileMode: FileDialog.OpenFile
        nameFilters: screen.state.pickerNameFilters
        onAccepted: {
            DialogFolders.remember(selectedFile, false)
            screen.state.importFile(selectedFile)
        }
    }

    // Share: the core's share menu for the written page ("Save a Copy…", "Show in Folder").
    ShareSheet {
        id: shareMenu
        objectName: "webBuilderShareMenu"
        items: screen.state.shareFile.length > 0 ? [screen.state.shareFile] : []
        onClosed: screen.state.shareFile = ""
    }
    Connections {
        target: screen.state
        function onExported() {
            shareMenu.popup(screen, (screen.width - shareMenu.width) / 2, 60)
        }
    }
}
