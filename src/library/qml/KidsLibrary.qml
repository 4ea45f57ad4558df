pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// The simple mode's library for young learners: big tiles that open a quiz at once, or "No Quizzes Yet"
// when the open folder holds no quiz files (folders and tags don't count). A tag filter that leaves no
// tile shows an empty grid, not the empty state.
Item {
    id: kids
    objectName: "kidsLibrary"

    // One row per visible file with the roles path, title, symbolName and the fill as firstColor and
    // secondColor (or a colors list of one or two).
    required property var model
    // The open folder has quiz files (before the tag filter); LibraryContent.kidsShowsEmptyState's rule.
    required property bool hasFiles
    signal openFile(string path)

    ColumnLayout {
        objectName: "kidsEmptyState"
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 440)
        visible: !kids.hasFiles
        spacing: 16
        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: "face.smiling"
            size: 60
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No Quizzes Yet")
            font.pixelSize: 28
            font.weight: Font.Black
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("Ask a grown-up to add a quiz for you!")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
    }

    GridView {
        id: grid
        objectName: "kidsGrid"
        readonly property int spacing: 20
        // Adaptive columns 150 to 190 wide, centred.
        readonly property int columns: Math.max(1, Math.floor((kids.width - 32 + spacing) / (150 + spacing)))
        readonly property real tileWidth: Math.min(190, (kids.width - 32 - (columns - 1) * spacing) / columns)
        visible: kids.hasFiles
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: columns * cellWidth
        topMargin: 16
        bottomMargin: 16
        clip: true
        cellWidth: tileWidth + spacing
        cellHeight: 180 + spacing
        model: kids.model
        ScrollBar.vertical: ScrollBar {}

        delegate: Item {
            id: cell
            required property var model
            readonly property var fill: {
                const first = model.firstColor !== undefined ? model.firstColor
                            : (model.colors && model.colors.length > 0 ? model.colors[0] : AppTheme.gray)
                const second = model.secondColor !== undefined ? model.secondColor
                             : (model.colors && model.colors.length > 1 ? model.colors[1] : first)
                return [first, second]
            }
            width: grid.cellWidth
            height: grid.cellHeight

            AbstractButton {
                objectName: "kidsTile"
                anchors.centerIn: parent
                width: grid.tileWidth
                height: 180
                padding: 14
                onClicked: kids.openFile(cell.model.path)
                background: Rectangle {
                    radius: 28
                    color: Qt.rgba(kids.Material.foreground.r, kids.Material.foreground.g, kids.Material.foreground.b, 0.06)
                }
                contentItem: ColumnLayout {
                    spacing: 10
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 100
                        radius: 24
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: cell.fill[0] }
                            GradientStop { position: 1; color: cell.fill[1] }
                        }
                        SymbolIcon {
                            anchors.centerIn: parent
                            symbol: cell.model.symbolName
                            size: 40
                            // Black or white by the tile's colours where the symbol sits, half way along.
                            color: AppTheme.textOn(Qt.tint(cell.fill[0], Qt.alpha(cell.fill[1], 0.5)))
                        }
                    }
                    Label {
                        objectName: "kidsTileTitle"
                        Layout.fillWidth: true
                        text: cell.model.title
                        textFormat: Text.PlainText
                        horizontalAlignment: Text.AlignHCenter
                        // A longer name takes a smaller size before it is cut, so its end (often a number)
                        // stays readable on two lines.
                        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        font.pixelSize: text.length > 16 ? 15 : 20
                        font.bold: true
                    }
                }
            }
        }
    }
}
