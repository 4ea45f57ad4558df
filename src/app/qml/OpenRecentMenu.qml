import QtQuick
import QtQuick.Controls
import Lumoret
import Lumoret.Core
import Lumoret.Platform

// File ▸ Open Recent: the five quizzes opened last, newest first, then "Clear Menu". An entry opens the
// file where it was opened from; one that can't be opened is reported through openFailed().
FittedMenu {
    id: menu
    objectName: "openRecentMenu"
    title: qsTr("Open Recent")

    signal openFailed(string message)

    Instantiator {
        model: QuickActions.recentQuizzes
        delegate: CommandMenuItem {
            required property int index
            required property string title
            objectName: "openRecentItem_" + index
            // Titles come from file names: shown as written.
            text: MenuText.escaped(title)
            onTriggered: {
                const failure = QuickActions.openRecent(index)
                if (failure.length > 0)
                    menu.openFailed(failure)
            }
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
    MenuSeparator {
        // Nothing to set apart from an empty list.
        visible: QuickActions.recentQuizzes.count > 0
        height: visible ? implicitHeight : 0
    }
    CommandMenuItem {
        objectName: "clearRecentMenuItem"
        text: qsTr("Clear Menu")
        enabled: QuickActions.recentQuizzes.count > 0
        onTriggered: QuickActions.clearRecents()
    }
}
