pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library

// A quiz file's row in the library list and, when it is expanded, its customise panel under it; made by
// LibraryList with the row's roles.
ColumnLayout {
    id: quiz

    required property LibraryList list
    required property string path
    required property string title
    required property color firstColor
    required property color secondColor
    required property string symbolName
    required property bool pinned
    required property string extension
    required property var tags
    required property bool expanded
    // Where the row's menu opens.
    readonly property Item row: row

    spacing: 0
    LibraryRow {
        id: row
        objectName: "fileRow"
        Layout.fillWidth: true
        symbol: quiz.symbolName
        filled: true
        tint: quiz.firstColor
        secondTint: quiz.secondColor
        circle: quiz.list.design === "circle"
        tileSize: circle ? 22 : 60
        pinned: quiz.pinned
        tags: quiz.tags
        title: quiz.title
        subtitle: quiz.extension
        chevron: quiz.list.trailing.indexOf("plainChevron") >= 0
        onClicked: quiz.list.activated(quiz.path)
        onPressAndHold: quiz.list.menuRequested(quiz.path, row, width / 2, height / 2)
        // Takes the right button whole, so a right click never also counts as a click.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            onClicked: (mouse) => quiz.list.menuRequested(quiz.path, row, mouse.x, mouse.y)
        }
        ToolButton {
            objectName: "customiseButton"
            visible: quiz.list.trailing.indexOf("customiseButton") >= 0 || quiz.list.trailing.indexOf("expandChevron") >= 0
            anchors.right: parent.right
            // Before the row's own chevron when it has one.
            anchors.rightMargin: row.chevron ? 36 : 8
            anchors.verticalCenter: parent.verticalCenter
            contentItem: SymbolIcon {
                symbol: quiz.expanded ? "chevron.up"
                        : quiz.list.trailing.indexOf("customiseButton") >= 0 ? "slider.horizontal.3" : "chevron.right"
                size: 18
                opacity: 0.7
            }
            onClicked: quiz.list.state.toggleExpanded(quiz.path)
        }
    }
    Loader {
        id: panel
        Layout.fillWidth: true
        Layout.leftMargin: quiz.list.state.looks.panelIndent + 4
        Layout.rightMargin: 4
        Layout.bottomMargin: 8
        active: quiz.expanded
        visible: active
        Component.onCompleted: setSource(Qt.resolvedUrl("CustomisePanel.qml"),
                                         { file: Qt.binding(() => quiz.path), tags: quiz.list.tags })
        onLoaded: (panel.item as CustomisePanel).editTagsRequested.connect(() => quiz.list.editTagsRequested(quiz.path))
    }
}
