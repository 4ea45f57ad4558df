pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Dialogs
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// A project's board: its links, then its files, as cards; "+" adds a library quiz, a file or a link.
// A quiz opens through openQuizRequested/studyQuizRequested after closed(); every other file opens in the
// board's own preview. Keep the board alive until those requests have arrived (they follow closed() on
// the next turn of the event loop); an empty folder shows nothing.
Page {
    id: board
    objectName: "projectBoard"

    // The project folder; empty: nothing shown.
    property string folder

    signal openQuizRequested(string path)
    signal studyQuizRequested(string path)
    // The board added or removed something: the library's project counts are stale.
    signal projectsChanged()
    signal closed()

    readonly property ProjectBoardModel model: boardModel
    readonly property real gap: 16

    font.capitalization: Font.MixedCase

    ProjectBoardModel {
        id: boardModel
        folder: board.folder
        onCloseRequested: board.closed()
        onOpenInQuizRequested: path => board.openQuizRequested(path)
        onOpenInStudyRequested: path => board.studyQuizRequested(path)
        onContentChanged: board.projectsChanged()
        // Only web and mail addresses reach here, and files only on the user's explicit request.
        onOpenUrlRequested: url => Qt.openUrlExternally(url)
        onOpenExternallyRequested: url => Qt.openUrlExternally(url)
        // A file or an address goes to the share menu; a text never does, it would be read as a path.
        onShareChanged: {
            if (shareUrl.toString().length > 0) { // qmllint disable type
                fileShare.items = [shareUrl.toString()] // qmllint disable type
                fileShare.popup()
            } else if (shareText.length > 0) {
                textShare.popup()
            }
        }
    }

    ShareActions { id: shareActions }

    header: SheetHeader {
        title: boardModel.title
        leading: Button {
            objectName: "boardDone"
            text: qsTr("Done")
            flat: true
            onClicked: board.closed()
        }
        trailing: ToolButton {
            id: addButton
            objectName: "boardAddButton"
            contentItem: SymbolIcon { symbol: "plus"; size: 22; color: AppTheme.readableTint(addButton.Material.accent, addButton.Material.theme === Material.Dark) }
            Accessible.name: qsTr("Add")
            onClicked: addMenu.popup(addButton, addButton.width - addMenu.width, addButton.height)
            FittedMenu {
                id: addMenu
                MenuItem {
                    objectName: "addQuizEntry"
                    text: qsTr("Add Quiz from Library")
                    onTriggered: {
                        boardModel.loadQuizPicks()
                        quizSheet.open()
                    }
                }
                MenuItem {
                    objectName: "addFileEntry"
                    text: qsTr("Add File or Image")
                    // Opening a file dialog with no chooser on the system would crash.
                    enabled: shareActions.fileChooserAvailable()
                    onTriggered: {
                        importer.currentFolder = DialogFolders.start()
                        importer.open()
                    }
                }
                MenuItem {
                    objectName: "addLinkEntry"
                    text: qsTr("Add Link")
                    onTriggered: linkSheet.open()
                }
            }
        }
    }

    footer: SheetMessage {
        text: boardModel.errorMessage
        onDismissed: boardModel.clearErrorMessage()
    }

    // The columns: as many of at least 130 points as fit, none wider than 170.
    readonly property real gridRoom: Math.max(0, flick.width - 2 * gap)
    readonly property int columns: Math.max(1, Math.floor((gridRoom + gap) / (130 + gap)))
    readonly property real cellWidth: Math.min(170, (gridRoom - (columns - 1) * gap) / columns)
    readonly property real gridWidth: columns * cellWidth + (columns - 1) * gap

    component SectionTitle: Label {
        font.pixelSize: 17
        font.weight: Font.DemiBold
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }

    component DeleteEntry: MenuItem {
        text: qsTr("Delete")
        Material.foreground: Material.Red
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.implicitHeight + 2 * board.gap
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: content
            x: board.gap
            y: board.gap
            width: flick.width - 2 * board.gap
            spacing: 28

            ColumnLayout {
                objectName: "emptyBoard"
                Layout.fillWidth: true
                Layout.topMargin: 60
                visible: boardModel.isEmpty
                spacing: 12
                SymbolIcon {
                    Layout.alignment: Qt.AlignHCenter
                    symbol: "square.stack.3d.up"
                    size: 50
                    color: AppTheme.colors(board.Material.theme === Material.Dark).secondaryLabel
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: qsTr("This board is empty")
                    font.pixelSize: 17
                    font.weight: Font.DemiBold
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: qsTr("Add a quiz, a file or image, or a link using the + button above.")
                    color: AppTheme.colors(board.Material.theme === Material.Dark).secondaryLabel
                }
            }

            ColumnLayout {
                objectName: "linksSection"
                Layout.fillWidth: true
                visible: boardModel.linkCount > 0
                spacing: 10
                SectionTitle { text: qsTr("Links") }
                Flow {
                    Layout.preferredWidth: board.gridWidth
                    Layout.alignment: Qt.AlignHCenter
                    spacing: board.gap
                    Repeater {
                        model: boardModel
                        delegate: ProjectBoardCard {
                            id: linkCard
                            required property bool isLink
                            required property string linkId
                            objectName: "linkCard"
                            visible: linkCard.isLink
                            width: board.cellWidth
                            onClicked: boardModel.openLink(linkCard.linkId)
                            menu: Component {
                                FittedMenu {
                                    MenuItem {
                                        objectName: "shareLinkEntry"
                                        text: qsTr("Share Link")
                                        onTriggered: boardModel.shareLink(linkCard.linkId)
                                    }
                                    DeleteEntry {
                                        objectName: "deleteLinkEntry"
                                        onTriggered: boardModel.deleteLink(linkCard.linkId)
                                    }
                                }
                            }
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "filesSection"
                Layout.fillWidth: true
                visible: boardModel.fileCount > 0
                spacing: 10
                SectionTitle { text: qsTr("Files") }
                Flow {
                    Layout.preferredWidth: board.gridWidth
                    Layout.alignment: Qt.AlignHCenter
                    spacing: board.gap
                    Repeater {
                        model: boardModel
                        delegate: ProjectBoardCard {
                            id: fileCard
                            required property bool isLink
                            required property string path
                            required property bool opensStudy
                            objectName: "fileCard"
                            visible: !fileCard.isLink
                            width: board.cellWidth
                            onClicked: boardModel.openItem(fileCard.path)
                            menu: Component {
                                FittedMenu {
                                    MenuItem {
                                        objectName: "openInStudyEntry"
                                        text: qsTr("Open in Study")
                                        visible: fileCard.opensStudy
                                        height: visible ? implicitHeight : 0
                                        onTriggered: boardModel.openStudyItem(fileCard.path)
                                    }
                                    MenuItem {
                                        objectName: "shareFileEntry"
                                        text: qsTr("Share")
                                        onTriggered: boardModel.shareFile(fileCard.path)
                                    }
                                    DeleteEntry {
                                        objectName: "deleteFileEntry"
                                        onTriggered: boardModel.deleteFile(fileCard.path)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    ProjectBoardLinkSheet {
        id: linkSheet
        board: boardModel
        onAdded: (title, urlText) => boardModel.addLink(title, urlText)
    }

    ProjectBoardQuizSheet {
        id: quizSheet
        picks: boardModel.quizPicks
        onChosen: path => boardModel.importFile(path)
    }

    ProjectBoardPreview {
        board: boardModel
    }

    // Any file, one at a time; the board keeps a copy and the chosen file stays where it is.
    FileDialog {
        id: importer
        onVisibleChanged: if (visible) DialogLooks.makeReadable(importer)
        objectName: "boardImporter"
        title: qsTr("Add File or Image")
        fileMode: FileDialog.OpenFile
        onAccepted: {
            DialogFolders.remember(selectedFile, false)
            boardModel.importFile(selectedFile)
        }
    }

    // Files and web links: the one share menu of the application.
    ShareSheet {
        id: fileShare
        objectName: "boardShareMenu"
        onClosed: boardModel.clearShare()
    }

    // A link whose text is no address is shared as that text.
    FittedMenu {
        id: textShare
        objectName: "boardTextShareMenu"
        onClosed: boardModel.clearShare()
        MenuItem {
            id: sharedText
            enabled: false
            text: MenuText.escaped(boardModel.shareText)
            contentItem: Label {
                text: boardModel.shareText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: AppTheme.colors(sharedText.Material.theme === Material.Dark).secondaryLabel
                verticalAlignment: Text.AlignVCenter
            }
        }
        MenuSeparator {}
        MenuItem {
            objectName: "copyTextEntry"
            text: qsTr("Copy Text")
            onTriggered: boardModel.copyShareText()
        }
    }

    // A folder on the board goes for good: say what goes with it first.
    AlertDialog {
        objectName: "boardDeleteAlert"
        title: qsTr("Delete Permanently?")
        message: boardModel.pendingDeleteQuestion
        visible: boardModel.pendingDeletePath.length > 0
        onRejected: boardModel.cancelDelete()
        Button {
            text: qsTr("Cancel")
            flat: true
            DialogButtonBox.buttonRole: DialogButtonBox.RejectRole // qmllint disable type
        }
        Button {
            objectName: "confirmBoardDelete"
            text: qsTr("Delete")
            flat: true
            AlertButton.effect: AlertButton.Destroys
            Material.foreground: Material.Red
            DialogButtonBox.buttonRole: DialogButtonBox.AcceptRole // qmllint disable type
            onClicked: boardModel.confirmDelete()
        }
    }
}
