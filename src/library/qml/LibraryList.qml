import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// The library list: the special rows, then "Pinned", "Projects" and "Folders" under their headers, then
// the quizzes; a quiz row's customise panel opens under it.
ListView {
    id: list
    objectName: "libraryList"

    required property LibraryScreenState state
    required property QuizTags tags
    signal activated(string kind, string path)
    signal menuRequested(string kind, string path, string title, Item item, real x, real y)
    signal editTagsRequested(string path)

    readonly property string design: list.state.rowDesign
    readonly property var trailing: list.state.rowTrailingControls

    model: list.state.libraryRows
    clip: true
    spacing: 2
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // The special rows' looks, as the cards show them.
    readonly property var looks: ({
        allQuizzes: { symbol: "infinity", tint: "#af52de", second: "#5856d6", filled: true,
                      subtitle: qsTr("Pulls from your entire library") },
        subjectQuiz: { symbol: "sparkle.magnifyingglass", tint: "#ff2d55", second: "#ff9500", filled: true,
                       subtitle: qsTr("Give a topic, get a mini quiz") },
        archive: { symbol: "archivebox.fill", tint: "gray", second: "gray", filled: false, subtitle: "" },
        newFolder: { symbol: "folder.badge.plus", tint: Material.accent, second: Material.accent, filled: false, subtitle: "" },
        newProject: { symbol: "plus", tint: Material.accent, second: Material.accent, filled: false, subtitle: "" },
        folder: { symbol: "folder.fill", tint: "#0a84ff", second: "#0a84ff", filled: false, subtitle: "" }
    })

    delegate: Loader {
        id: entry
        required property int index
        required property string kind
        required property string path
        required property string title
        required property string fileName
        required property int colorIndex
        required property color firstColor
        required property color secondColor
        required property string symbolName
        required property bool pinned
        required property string extension
        required property var tags
        readonly property bool isQuiz: entry.kind === "file" || entry.kind === "pinnedFile"
        readonly property bool expanded: entry.isQuiz && list.state.cardExpand && list.state.expandedFile === entry.path
        width: ListView.view.width
        sourceComponent: entry.kind === "header" ? sectionHeader : entry.isQuiz ? quizRow : otherRow

        Component {
            id: sectionHeader
            Label {
                objectName: "sectionHeader"
                text: entry.title
                textFormat: Text.PlainText
                font.pixelSize: 13
                font.weight: Font.DemiBold
                opacity: 0.55
                topPadding: 14
                bottomPadding: 4
                leftPadding: 4
            }
        }
        Component {
            id: quizRow
            ColumnLayout {
                spacing: 0
                LibraryRow {
                    id: row
                    objectName: "fileRow"
                    Layout.fillWidth: true
                    symbol: entry.symbolName
                    filled: true
                    tint: entry.firstColor
                    secondTint: entry.secondColor
                    circle: list.design === "circle"
                    tileSize: circle ? 22 : 60
                    pinned: entry.pinned
                    tags: entry.tags
                    title: entry.title
                    subtitle: entry.extension
                    chevron: list.trailing.indexOf("plainChevron") >= 0
                    onClicked: list.activated(entry.kind, entry.path)
                    onPressAndHold: list.menuRequested(entry.kind, entry.path, entry.title, row, width / 2, height / 2)
                    // Takes the right button whole, so a right click never also counts as a click.
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: (mouse) => list.menuRequested(entry.kind, entry.path, entry.title, row,
                                                                mouse.x, mouse.y)
                    }
                    ToolButton {
                        objectName: "customiseButton"
                        visible: list.trailing.indexOf("customiseButton") >= 0 || list.trailing.indexOf("expandChevron") >= 0
                        anchors.right: parent.right
                        // Before the row's own chevron when it has one.
                        anchors.rightMargin: row.chevron ? 36 : 8
                        anchors.verticalCenter: parent.verticalCenter
                        contentItem: SymbolIcon {
                            symbol: entry.expanded ? "chevron.up"
                                    : list.trailing.indexOf("customiseButton") >= 0 ? "slider.horizontal.3" : "chevron.right"
                            size: 18
                            opacity: 0.7
                        }
                        onClicked: list.state.toggleExpanded(entry.path)
                    }
                }
                Loader {
                    Layout.fillWidth: true
                    Layout.leftMargin: list.state.panelIndent + 4
                    Layout.rightMargin: 4
                    Layout.bottomMargin: 8
                    active: entry.expanded
                    visible: active
                    sourceComponent: CustomisePanel {
                        file: entry.path
                        tags: list.tags
                        onEditTagsRequested: list.editTagsRequested(entry.path)
                    }
                }
            }
        }
        Component {
            id: otherRow
            LibraryRow {
                id: row
                objectName: entry.kind + "Row"
                readonly property var look: entry.kind === "project"
                    ? { symbol: "square.grid.2x2.fill", tint: list.tags.colorName(entry.colorIndex), filled: false, subtitle: "" }
                    : list.looks[entry.kind]
                symbol: look.symbol
                tint: look.tint
                secondTint: look.second || look.tint
                filled: look.filled
                title: entry.title
                subtitle: look.subtitle
                chevron: entry.kind === "folder" || entry.kind === "project" || entry.kind === "archive"
                onClicked: list.activated(entry.kind, entry.path)
                // Takes the right button whole, so a right click never also counts as a click.
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: (mouse) => list.menuRequested(entry.kind, entry.path, entry.title, row,
                                                            mouse.x, mouse.y)
                }
            }
        }
    }
}
