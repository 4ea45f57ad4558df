pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Teaching

// The Home section of the main window: the recent files, made when Home first shows.
MacHomePane {
    id: home
    required property Main window

    onOpenQuiz: home.window.rootView.openPanelFromHome()
    onChooseFolder: home.window.rootView.folderPanelFromHome()
    onOpenRecent: (id) => home.window.openRecentEntry(id)
}
