pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Teaching

// Nearby sending around a window: keeps the shared service running while the application is in front,
// restarts it when the share name changes, shows an incoming offer and the status alert, and rescans the
// window's library when a quiz arrived. The send sheet (SendQuizSheet) is opened where a file is picked.
Item {
    id: sheets

    required property LumoretViewModel vm
    // Whether this window runs a quiz: its view model's, or (the main window) also the Library section's.
    property bool quizRunning: vm.run.quizActive
    readonly property QuizShareService share: QuizShareService

    Component.onCompleted: share.start()

    Connections {
        target: Application
        function onStateChanged() {
            if (Application.state === Qt.ApplicationActive)
                sheets.share.start()
            else if (Application.state === Qt.ApplicationSuspended || Application.state === Qt.ApplicationHidden)
                sheets.share.stop()
        }
    }
    Connections {
        target: sheets.share
        function onShareNameChanged() { sheets.share.scheduleRestart() }
        // An offer that arrives while this window runs a quiz is turned away without asking: its sender hears
        // this device is busy.
        function onIncomingChanged() {
            if (sheets.quizRunning && sheets.share.hasIncoming)
                sheets.share.turnAwayOffer()
        }
    }
    Connections {
        target: AppNotifications
        function onFilesChanged() { sheets.vm.browser.loadFiles() }
    }

    // The alerts are made the first time they show: most runs never meet them, and a popup builds its
    // styled background as it is made.
    LazySheet {
        wanted: sheets.share.hasIncoming && !sheets.quizRunning
        Component.onCompleted: setSource(Qt.resolvedUrl("IncomingQuizAlert.qml"), { sheets: sheets })
    }

    LazySheet {
        wanted: sheets.share.hasStatus && !sheets.share.hasIncoming
        Component.onCompleted: setSource(Qt.resolvedUrl("QuizSharingAlert.qml"), { share: sheets.share })
    }
}
