import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// Moves one quiz file or bundle into a folder of the library: browse down through the folders, then
// "Move Here". Open it with open(); every showing starts at the library root.
Dialog {
    id: sheet
    objectName: "moveToFolderSheet"

    required property string file
    required property LumoretViewModel viewModel
    readonly property alias model: mover

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, parent ? parent.width - 48 : 480)
    height: Math.min(560, parent ? parent.height - 48 : 560)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    title: mover.atLibraryRoot ? qsTr("Library") : mover.folderName
    Material.accent: AppTheme.accent

    // Opaque, so the pieces that square off the rounded cards never show through each other.
    readonly property color cardColor: Qt.tint(Material.dialogColor, Qt.rgba(0.5, 0.5, 0.5, 0.09))
    readonly property color hoveredCardColor: Qt.tint(Material.dialogColor, Qt.rgba(0.5, 0.5, 0.5, 0.16))
    readonly property color pressedCardColor: Qt.tint(Material.dialogColor, Qt.rgba(0.5, 0.5, 0.5, 0.24))

    onAboutToShow: mover.appear()

    MoveToFolderModel {
        id: mover
        file: sheet.file
        browser: sheet.viewModel ? sheet.viewModel.browser : null
    }

    header: SheetHeader {
        title: sheet.title
        leading: Button {
            objectName: "backButton"
            visible: mover.canGoBack
            flat: true
            leftPadding: 4
            Material.foreground: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
            onClicked: mover.goBack()
            contentItem: RowLayout {
                spacing: 2
                Label {
                    text: "\ue5cb" // chevron.left
                    font.family: "Material Icons"
                    font.pixelSize: 22
                    color: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
                }
                Label {
                    text: qsTr("Back")
                    font.weight: Font.DemiBold
                    color: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
                }
            }
        }
        trailing: Button {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            flat: true
            font.capitalization: Font.MixedCase
            Material.foreground: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
            onClicked: sheet.close()
        }
    }

    footer: SheetMessage {
        text: mover.errorMessage
        onDismissed: mover.clearErrorMessage()
    }

    contentItem: ListView {
        id: list
        objectName: "folderList"
        clip: true
        model: mover
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}
        topMargin: 16
        bottomMargin: 16

        // Qt 6.4 makes no bound list header, so this file stays unbound: its header and rows reach the sheet's
        // ids unchecked.
        // qmllint disable unqualified
        header: Column {
            width: ListView.view.width
            spacing: 0

            Pane {
                width: parent.width - 32
                x: 16
                padding: 0
                Material.elevation: 0
                background: Rectangle {
                    radius: 10
                    color: sheet.cardColor
                }
                ItemDelegate {
                    objectName: "moveHereButton"
                    width: parent.width
                    leftPadding: 16
                    onClicked: if (mover.moveHere()) sheet.close()
                    background: Item {}
                    contentItem: RowLayout {
                        spacing: 12
                        Label {
                            text: "\ue168" // tray.and.arrow.down.fill
                            font.family: "Material Icons"
                            font.pixelSize: 22
                            color: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
                        }
                        Label {
                            Layout.fillWidth: true
                            text: qsTr("Move Here")
                            font.pixelSize: 16
                            font.weight: Font.DemiBold
                            color: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
                        }
                    }
                }
            }

            Label {
                objectName: "foldersHeader"
                visible: mover.count > 0
                x: 32
                topPadding: 24
                bottomPadding: 6
                text: qsTr("Folders")
                font.pixelSize: 13
                font.capitalization: Font.AllUppercase
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
        }

        delegate: ItemDelegate {
            id: folderRow
            objectName: "folderRow"

            required property int index
            required property string path
            required property string name

            x: 16
            width: ListView.view.width - 32
            leftPadding: 16
            rightPadding: 12
            onClicked: mover.openFolder(folderRow.path)

            background: Rectangle {
                color: folderRow.down ? sheet.pressedCardColor
                       : folderRow.hovered ? sheet.hoveredCardColor : sheet.cardColor
                radius: (folderRow.index === 0 || folderRow.index === list.count - 1) ? 10 : 0
                Rectangle {
                    // Square off the inner corners of the first and last rows so the group reads as one card.
                    anchors.left: parent.left
                    anchors.right: parent.right
                    height: parent.radius
                    visible: parent.radius > 0 && list.count > 1
                    y: folderRow.index === 0 ? parent.height - height : 0
                    color: parent.color
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.leftMargin: 50
                    height: 1
                    color: folderRow.Material.dividerColor
                    visible: folderRow.index < list.count - 1
                }
            }

            contentItem: RowLayout {
                spacing: 12
                Label {
                    text: "\ue2c7" // folder.fill
                    font.family: "Material Icons"
                    font.pixelSize: 22
                    color: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
                }
                Label {
                    objectName: "folderRowName"
                    Layout.fillWidth: true
                    text: folderRow.name
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    font.pixelSize: 16
                }
                Label {
                    text: "\ue5cc" // chevron.right
                    font.family: "Material Icons"
                    font.pixelSize: 20
                    color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                }
            }
        }
        // qmllint enable unqualified
    }
}
