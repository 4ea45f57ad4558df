pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Lumoret.Core
import Lumoret.Library

// The Library toolbar's "…" menu, made by LibraryTab on its first opening.
FittedMenu {
    id: menu
    objectName: "libraryMoreMenu"

    required property LibraryScreenState state

    MenuItem {
        text: qsTr("New Project…")
        visible: menu.state.showsProjects
        height: visible ? implicitHeight : 0
        onTriggered: menu.state.openNewProject()
    }
    // Whatever the toolbar and the column show, the importer is always here.
    MenuItem {
        objectName: "moreMenuImport"
        text: qsTr("Import Quizzes…")
        onTriggered: menu.state.openSheet(LibraryScreenState.Importer)
    }
    MenuItem { text: qsTr("Manage Tags…"); onTriggered: menu.state.openSheet(LibraryScreenState.TagManager) }
    MenuItem {
        objectName: "moreMenuWholeLibrary"
        text: qsTr("Quiz Whole Library")
        onTriggered: menu.state.openWholeLibraryQuiz()
    }
    MenuItem {
        objectName: "moreMenuRecentlyDeleted"
        text: qsTr("Recently Deleted")
        onTriggered: menu.state.openSheet(LibraryScreenState.RecentlyDeleted)
    }
    MenuSeparator {}
    // Always here: the toolbar's own buttons for these give way to the newer layout.
    MenuItem {
        objectName: "moreMenuStats"
        text: qsTr("Statistics")
        onTriggered: menu.state.openSheet(LibraryScreenState.Stats)
    }
    MenuItem {
        objectName: "moreMenuTrophies"
        text: qsTr("Trophies")
        onTriggered: menu.state.openSheet(LibraryScreenState.Trophies)
    }
    MenuItem {
        objectName: "moreMenuSampleLibrary"
        text: qsTr("Sample Quizzes…")
        onTriggered: menu.state.openSheet(LibraryScreenState.SampleLibrary)
    }
}
