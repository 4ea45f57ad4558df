import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core

// One card of the library grid: a quiz file (a tile in its two colours with its symbol and pin mark,
// then its name, extension and tag chips), a folder, a project, or one of the special cards.
ItemDelegate {
    id: card

    property string kind
    property string title
    property string extension
    property color firstColor
    property color secondColor
    property string symbolName
    property bool pinned: false
    property var tags: []
    // Projects: their colour.
    property color projectColor: Material.accent
    // The keyboard's place in the grid.
    property bool current: false
    readonly property bool isQuiz: kind === "file" || kind === "pinnedFile"

    // Right click or press and hold: the card's menu at that point.
    signal menuRequested(real x, real y)

    padding: 10
    font.capitalization: Font.MixedCase

    background: Rectangle {
        radius: 16
        color: Qt.alpha(card.Material.foreground, card.down ? 0.12 : card.hovered ? 0.08 : 0.05)
        border.width: card.current || card.kind === "newFolder" ? 2 : 0
        border.color: card.current ? card.Material.accent : Qt.alpha(card.Material.foreground, 0.25)
    }

    // The special cards' tiles, as the list rows show them too.
    readonly property var look: ({
        file: { symbol: symbolName, top: firstColor, bottom: secondColor, ink: "white" },
        pinnedFile: { symbol: symbolName, top: firstColor, bottom: secondColor, ink: "white" },
        folder: { symbol: "folder.fill", top: "#0a84ff", bottom: "#0a84ff", ink: "white" },
        project: { symbol: "square.grid.2x2.fill", top: projectColor, bottom: projectColor, ink: "white" },
        newProject: { symbol: "plus.rectangle.on.folder", top: "transparent", bottom: "transparent", ink: Material.accent },
        allQuizzes: { symbol: "infinity", top: "#af52de", bottom: "#5856d6", ink: "white" },
        subjectQuiz: { symbol: "sparkle.magnifyingglass", top: "#ff2d55", bottom: "#ff9500", ink: "white" },
        archive: { symbol: "archivebox.fill", top: Qt.alpha(Material.foreground, 0.25),
                   bottom: Qt.alpha(Material.foreground, 0.25), ink: Material.foreground },
        newFolder: { symbol: "folder.badge.plus", top: "transparent", bottom: "transparent", ink: Material.accent }
    })[kind] || { symbol: "doc", top: "gray", bottom: "gray", ink: "white" }

    contentItem: ColumnLayout {
        spacing: 6
        Rectangle {
            objectName: "cardTile"
            Layout.fillWidth: true
            Layout.preferredHeight: 60
            radius: 12
            gradient: Gradient {
                GradientStop { position: 0; color: card.look.top }
                GradientStop { position: 1; color: card.look.bottom }
            }
            SymbolIcon {
                anchors.centerIn: parent
                symbol: card.look.symbol
                size: 26
                color: card.look.ink
            }
            SymbolIcon {
                objectName: "cardPin"
                visible: card.isQuiz && card.pinned
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                symbol: "pin.fill"
                size: 12
                color: "white"
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1
            Label {
                objectName: "cardTitle"
                Layout.fillWidth: true
                text: card.title
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 14
                maximumLineCount: 1
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: card.isQuiz
                text: card.extension
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 10
                opacity: 0.6
                elide: Text.ElideRight
            }
            // At most three of the file's tags.
            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: card.availableWidth
                visible: card.isQuiz && card.tags.length > 0
                spacing: 4
                clip: true
                Repeater {
                    model: card.tags.slice(0, 3)
                    Label {
                        id: chipLabel
                        required property var modelData
                        text: modelData.name
                        textFormat: Text.PlainText
                        font.pixelSize: 10
                        leftPadding: 6
                        rightPadding: 6
                        topPadding: 2
                        bottomPadding: 2
                        width: Math.min(implicitWidth, 60)
                        elide: Text.ElideRight
                        background: Rectangle { radius: height / 2; color: Qt.alpha(chipLabel.modelData.color, 0.25) }
                    }
                }
            }
        }
        Item { Layout.fillHeight: true }
    }

    // Takes the right button whole, so a right click never also counts as a click on the card.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        onClicked: (mouse) => card.menuRequested(mouse.x, mouse.y)
    }
    onPressAndHold: card.menuRequested(width / 2, height / 2)
}
