pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player
import Lumoret.Settings
import Lumoret.Teaching

// One quiz file in a window of its own: the file's title, the Quiz/Study choice and the quiz or the
// study content, with its own view model that loads the file the first time the window shows.
ApplicationWindow {
    id: window
    objectName: "quizWindow"

    required property string filePath
    required property string displayName
    readonly property alias content: content

    width: 960
    height: 720
    minimumWidth: 640
    minimumHeight: 520
    title: displayName.length > 0 ? displayName : qsTr("Quiz")

    Material.theme: Material.System
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    // Popups take the window's font, not their parent's: the sheets' and alerts' buttons read as written,
    // as the rest of the window's do.
    font.capitalization: Font.MixedCase

    ContentView {
        id: content
        standaloneFile: window.filePath
    }
    // Nearby sending: every window shows an incoming offer; one running a quiz refuses it.
    QuizShareSheets { vm: content.vm }
    // The same hidden tools as the tabbed root.
    HiddenTools { view: content }

    // The window is made for its file and goes away when closed, so its content appears once: the file
    // is loaded before the window first shows.
    Component.onCompleted: content.singleFileOnAppear()

    menuBar: MenuBar {
        FittedMenu {
            objectName: "fileMenu"
            title: qsTr("&File")
            // The Open Recent entry that opens the submenu looks like the commands around it.
            delegate: CommandMenuItem {}
            OpenRecentMenu { onOpenFailed: (message) => window.showOpenFailed(message) }
        }
    }
    // An "Open Recent" entry whose file is gone, a reminder's quiz that was moved or deleted (said here while
    // the main window is closed).
    function showOpenFailed(message) {
        recentFailed.message = message
        recentFailed.open()
    }
    AlertDialog {
        id: recentFailed
        objectName: "openRecentFailedAlert"
        title: qsTr("Couldn't Open Quiz")
        Button {
            text: qsTr("OK")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
        }
    }

    Shortcut {
        sequence: "Ctrl+W"
        context: Qt.WindowShortcut
        onActivated: window.close()
    }

    header: ToolBar {
        Material.background: window.Material.backgroundColor
        Material.foreground: window.Material.foreground
        Material.elevation: 0
        height: 56

        Label {
            objectName: "quizTitle"
            anchors.left: parent.left
            anchors.leftMargin: 20
            anchors.right: modePicker.left
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            textFormat: Text.PlainText
            text: content.displayName
            font.pixelSize: 18
            font.weight: Font.DemiBold
            elide: Text.ElideRight
        }

        TabBar {
            id: modePicker
            objectName: "modePicker"
            anchors.centerIn: parent
            width: 180
            // A file that could not be read (or is still being read) has nothing to quiz or study.
            visible: !content.ownFileFailed && !content.ownFileLoading
            enabled: content.modePickerEnabled
            currentIndex: content.standaloneMode === 0 ? 0 : 1
            Material.background: "transparent"
            Accessible.name: qsTr("Mode")
            TabButton {
                objectName: "quizModeButton"
                text: qsTr("Quiz")
                font.capitalization: Font.MixedCase
                // Material draws the chosen tab's title in the accent: the tint that reads instead.
                Material.accent: AppTheme.readableTint(modePicker.Material.accent, modePicker.Material.theme === Material.Dark)
                onClicked: content.standaloneMode = 0
            }
            TabButton {
                objectName: "studyModeButton"
                text: qsTr("Study")
                font.capitalization: Font.MixedCase
                // Material draws the chosen tab's title in the accent: the tint that reads instead.
                Material.accent: AppTheme.readableTint(modePicker.Material.accent, modePicker.Material.theme === Material.Dark)
                onClicked: content.standaloneMode = 1
            }
        }

        ToolButton {
            objectName: "teacherEyeButton"
            anchors.right: parent.right
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            visible: content.isTeacherMode
            contentItem: SymbolIcon { symbol: content.teacherEyeSymbol; size: 22 }
            ToolTip.visible: hovered
            ToolTip.text: content.teacherShowAnswers ? qsTr("Hide Answers") : qsTr("Show Answers")
            onClicked: content.toggleTeacherShowAnswers()
        }

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.alpha(window.Material.foreground, 0.12)
        }
    }

    Item {
        anchors.fill: parent

        ColumnLayout {
            // At most 720 wide, centred in the window.
            width: Math.min(parent.width, 720)
            height: parent.height
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 0

            BusyIndicator {
                objectName: "ownFileLoading"
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 48
                visible: content.ownFileLoading
                running: visible
            }

            Pane {
                objectName: "loadErrorBanner"
                Layout.fillWidth: true
                Layout.margins: 16
                visible: content.ownFileFailed
                padding: 14
                Material.elevation: 0
                background: Rectangle {
                    radius: 8
                    color: Qt.alpha(window.Material.color(Material.Red), 0.10)
                    border.color: Qt.alpha(window.Material.color(Material.Red), 0.35)
                }
                RowLayout {
                    anchors.fill: parent
                    spacing: 12
                    SymbolIcon {
                        symbol: "exclamationmark.triangle"
                        size: 24
                        color: window.Material.color(Material.Red)
                    }
                    Label {
                        objectName: "loadErrorText"
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        textFormat: Text.PlainText
                        text: qsTr("This quiz couldn’t be opened. %1").arg(content.vm.loadError)
                    }
                }
            }

            // Both stay for the window's life: the quiz keeps its option order, the study its turned cards.
            StackLayout {
                id: modeContent
                objectName: "modeContent"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: !content.ownFileFailed && !content.ownFileLoading
                currentIndex: content.standaloneMode === 0 ? 0 : 1
                QuizTab {
                    objectName: "quizTab"
                    viewModel: content.vm
                    backgroundSource: "qrc:/Lumoret/Settings/LibraryBackgroundView.qml"
                }
                StudyBody { objectName: "studyBody"; viewModel: content.vm }
            }
        }

        ActivityPill {
            anchors.top: parent.top
            allowed: content.showsActivityBanner
        }
    }

    // The code preview the quiz screens ask for.
    Dialog {
        id: htmlPreview
        objectName: "htmlPreviewSheet"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 760)
        height: Math.min(parent.height - 48, 600)
        modal: true
        Overlay.modal: ModalDim {}
        title: qsTr("Preview")
        onClosed: content.showHTMLPreview = false
        contentItem: Loader {
            active: htmlPreview.visible
            Component.onCompleted: setSource("qrc:/Lumoret/Player/HTMLCodePreview.qml", {
                html: Qt.binding(() => content.vm.run.userAnswer)
            })
        }
        footer: DialogButtonBox {
            // The style draws the buttons in the bare accent, lost on a light or a dark one.
            Material.foreground: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
            Button {
                text: qsTr("Done")
                flat: true
                DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            }
        }
    }

    Connections {
        target: content
        function onShowHTMLPreviewChanged() {
            if (content.showHTMLPreview && content.standaloneMode === 0)
                htmlPreview.open()
            else
                htmlPreview.close()
        }
    }
}
