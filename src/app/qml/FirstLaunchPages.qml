pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Teaching

// The welcome pages of a first launch over the main window.
WelcomePages {
    id: pages
    required property MacRootView rootView
    required property Sidebar sidebar

    shown: pages.rootView.showWelcome
    onFinished: {
        pages.rootView.finishWelcome()
        // The keys come out from under the cover onto the sidebar, marked, not onto nothing.
        pages.sidebar.takeKeys()
    }
}
