import QtQuick
import Lumoret
import Lumoret.Content
import Lumoret.Core
import Lumoret.Library
import Lumoret.Player
import Lumoret.Progress
import Lumoret.Settings
import Lumoret.Teaching

// The library tab and what its state asks the window for: the open-mode cover and the class hosting.
Item {
    id: tool

    required property ContentViewState state

    LibraryTab {
        id: libraryTab
        anchors.fill: parent
        state: tool.state.library
        kidsLayout: tool.state.kidsLayout
        teacherMode: tool.state.teacherMode
        ankiMode: tool.state.ankiMode
        voiceQuizEnabled: tool.state.voiceQuizEnabled
        subjectQuiz: tool.state.subjectQuiz
        statsComponent: Component { StatsView {} }
        // The library tab's Loader makes it, which Qt 6.4 refuses for a bound component: the ledger is read
        // unbound.
        trophiesComponent: Component { TrophiesView { ledger: tool.state.vm.ledger } } // qmllint disable unqualified
        backgroundSource: "qrc:/Lumoret/Settings/LibraryBackgroundView.qml"
        onSendToNearbyRequested: (path) => sendQuizSheet.sheet().file = path
    }
    // The activity banner under the library's own bar, so the title and the search field stay in sight.
    ActivityPill {
        parent: libraryTab.contentItem
        anchors.top: parent ? parent.top : undefined
        allowed: tool.state.showsActivityBanner
    }
    // Three fingers on the Library tab: Recently Deleted.
    MultiFingerLongPress {
        touchesRequired: 3
        onLongPressed: tool.state.threeFingerPress()
    }
    ClassroomSheets {
        hostQuizFile: tool.state.hostQuizFile
        hostQuizTitle: tool.state.hostQuizTitle
        displayName: tool.state.myDisplayName
        onHostingEnded: tool.state.endHosting()
    }
    SubjectQuizSheets { subjectQuiz: tool.state.subjectQuiz }
    // The AI offers follow the model server while they are in sight.
    Binding {
        target: tool.state.subjectQuiz
        property: "onScreen"
        value: tool.visible
    }
    OpenModeCover { state: tool.state }

    // "Send to Nearby…" from the library: the devices to send the file to, made on its first use.
    LazySheet {
        id: sendQuizSheet
        sourceComponent: SendQuizSheet {
            file: ""
            onDismissed: file = ""
        }
    }
}
