pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// Everything about projects besides their list: the "New Project" and "Rename Project" alerts, the
// question before a project goes for good, and the project's board over the whole window.
Item {
    id: sheets

    required property LibraryScreenState state

    // "New Project" and "Rename Project", each showing with the model the opening call made.
    LazySheet {
        id: alert
        Component.onCompleted: setSource(Qt.resolvedUrl("ProjectNameAlert.qml"), {})
    }
    Connections {
        target: sheets.state
        function onProjectNameAlertOpened(opened) {
            const shown = alert.sheet()
            shown.model = opened
            shown.open()
        }
        function onSheetRequested(sheet, file) {
            if (sheet === LibraryScreenState.ProjectBoard) {
                const cover = boardCover.sheet()
                cover.folder = file
                cover.open()
            }
        }
    }

    LazySheet {
        id: boardCover
        Component.onCompleted: setSource(Qt.resolvedUrl("ProjectBoardCover.qml"), { state: sheets.state })
    }

    // A project is deleted for good: one that holds anything goes only once this is answered.
    LazySheet {
        wanted: sheets.state.projects.pendingDeletePath.length > 0
        Component.onCompleted: setSource(Qt.resolvedUrl("DeleteProjectAlert.qml"), { state: sheets.state })
    }
}
