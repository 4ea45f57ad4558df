import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Analytics
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Shell
import Lumoret.Player
import Lumoret.Maker
import Lumoret.Converter
import Lumoret.Content
import Lumoret.Library
import Lumoret.Planner
import Lumoret.Teaching
import Lumoret.Settings
import Lumoret.Debug
import Lumoret.WebBuilder
import Lumoret.Progress

// The content view without a file: the tab bar of tools (the library first), the selected tool, the
// activity banner, and the covers and hidden tools every content view carries.
Page {
    id: root
    objectName: "tabbedRoot"

    readonly property ContentViewState state: ContentViewState {}
    // The tag shown: the selected one, or the library while the selected tool is not offered.
    readonly property int shownTag: tagIndex(state.tab) >= 0 ? state.tab : ContentViewState.LibraryTag

    function tagIndex(tag) {
        for (let i = 0; i < state.tabs.length; ++i)
            if (state.tabs[i].tag === tag)
                return i
        return -1
    }

    font.capitalization: Font.MixedCase
    Material.accent: AppTheme.accent
    Material.primary: AppTheme.accent
    implicitWidth: 960
    implicitHeight: 720

    Component.onCompleted: state.onFirstAppear()

    header: Pane {
        padding: 0
        Material.elevation: 0
        height: 52
        TabBar {
            id: tabBar
            objectName: "contentTabBar"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            width: Math.min(parent.width - 32, 130 * Math.max(1, root.state.tabs.length))
            currentIndex: root.tagIndex(root.state.tab)
            Material.background: "transparent"
            Repeater {
                model: root.state.tabs
                TabButton {
                    id: tabButton
                    required property var modelData
                    // Room for the label beside the symbol; a narrow tab elides it, a very narrow one
                    // shows the symbol alone.
                    readonly property real labelRoom: availableWidth - 18 - 6
                    readonly property bool iconOnly: labelRoom < Math.min(tabLabel.implicitWidth, 36)
                    objectName: "tab_" + modelData.tag
                    width: tabBar.width / Math.max(1, root.state.tabs.length)
                    leftPadding: 4
                    rightPadding: 4
                    font.capitalization: Font.MixedCase
                    onClicked: root.state.tab = modelData.tag
                    Accessible.name: modelData.title
                    ToolTip.visible: hovered && (iconOnly || tabLabel.truncated)
                    ToolTip.text: modelData.title
                    ToolTip.delay: 500
                    contentItem: Item {
                        implicitWidth: tabRow.implicitWidth
                        implicitHeight: tabRow.implicitHeight
                        RowLayout {
                            id: tabRow
                            anchors.centerIn: parent
                            width: Math.min(implicitWidth, parent.width)
                            spacing: 6
                            SymbolIcon {
                                symbol: tabButton.modelData.symbol
                                size: 18
                                color: tabButton.checked ? root.Material.accent : root.Material.foreground
                                opacity: tabButton.checked ? 1 : 0.7
                            }
                            Label {
                                id: tabLabel
                                objectName: "tabLabel"
                                visible: !tabButton.iconOnly
                                // Whole pixels: a layout that rounds a fraction down would elide a label that fits.
                                Layout.fillWidth: true
                                Layout.preferredWidth: Math.ceil(implicitWidth)
                                Layout.maximumWidth: Math.ceil(implicitWidth)
                                text: tabButton.modelData.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.pixelSize: 14
                                font.weight: tabButton.checked ? Font.DemiBold : Font.Normal
                                color: tabButton.checked ? root.Material.accent : root.Material.foreground
                                opacity: tabButton.checked ? 1 : 0.7
                            }
                        }
                    }
                }
            }
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.alpha(root.Material.foreground, 0.12)
        }
    }

    // One slot per tool; a tool is built when first shown and kept while it is offered.
    Item {
        id: tools
        anchors.fill: parent
        Repeater {
            model: [ContentViewState.LibraryTag, ContentViewState.TrophiesTag, ContentViewState.PlannerTag,
                ContentViewState.ConverterTag, ContentViewState.WebBuilderTag, ContentViewState.DebugTag,
                ContentViewState.AnalyticsTag, ContentViewState.MakerTag]
            Loader {
                id: slot
                required property int modelData
                property bool visited: false
                readonly property bool shown: root.shownTag === modelData
                objectName: "toolSlot_" + modelData
                anchors.fill: parent
                visible: shown
                active: (visited || shown) && root.tagIndex(modelData) >= 0
                onShownChanged: if (shown) visited = true
                Component.onCompleted: if (shown) visited = true
                sourceComponent: root.toolComponent(modelData)
            }
        }
    }

    function toolComponent(tag) {
        switch (tag) {
        case ContentViewState.LibraryTag: return libraryTool
        case ContentViewState.MakerTag: return makerTool
        case ContentViewState.PlannerTag: return plannerTool
        case ContentViewState.TrophiesTag: return trophiesTool
        case ContentViewState.DebugTag: return debugTool
        case ContentViewState.ConverterTag: return converterTool
        case ContentViewState.WebBuilderTag: return webBuilderTool
        case ContentViewState.AnalyticsTag: return analyticsTool
        }
        return null
    }

    // The library tab and what its state asks the window for: the open-mode cover and the class hosting.
    Component {
        id: libraryTool
        Item {
            LibraryTab {
                anchors.fill: parent
                state: root.state.library
                settingsSymbol: root.state.settingsSymbol
                toolbarReduced: root.state.toolbarReduced
                showReloadButton: root.state.showReloadButton
                showStatsButton: root.state.showStatsButton
                showImportButton: root.state.showImportButton
                kidsLayout: root.state.kidsLayout
                teacherMode: root.state.teacherMode
                ankiMode: root.state.ankiMode
                voiceQuizEnabled: root.state.voiceQuizEnabled
                subjectQuiz: root.state.subjectQuiz
                statsComponent: Component { StatsView {} }
                backgroundComponent: Component { LibraryBackgroundView {} }
                onSendToNearbyRequested: (path) => sendQuizSheet.file = path
            }
            // Three fingers on the Library tab: Recently Deleted.
            MultiFingerLongPress {
                touchesRequired: 3
                onLongPressed: root.state.threeFingerPress()
            }
            ClassroomSheets {
                classroom: root.state.classroom
                hostQuizFile: root.state.hostQuizFile
                hostQuizTitle: root.state.hostQuizTitle
                displayName: root.state.myDisplayName
                onHostingEnded: root.state.endHosting()
            }
            SubjectQuizSheets { subjectQuiz: root.state.subjectQuiz }
            OpenModeCover { state: root.state }
        }
    }
    Component {
        id: makerTool
        Loader {
            sourceComponent: root.state.quizActive ? makerNotice : makerScreen
            Component { id: makerNotice; QuizNotice { message: root.state.quizNotice(ContentViewState.MakerTag) } }
            Component {
                id: makerScreen
                QuizCreationChooserViewDeb {
                    libraryBackgroundActive: root.state.hasLibraryBackground
                    classicMakerComponent: Component { ClassicMakerView { } }
                    assistantComponent: Component { QuestionAssistantView { } }
                }
            }
        }
    }
    Component {
        id: plannerTool
        Loader {
            sourceComponent: root.state.quizActive ? plannerNotice : plannerScreen
            Component { id: plannerNotice; QuizNotice { message: root.state.quizNotice(ContentViewState.PlannerTag) } }
            Component { id: plannerScreen; PlannerView { quizFiles: root.state.vm.files } }
        }
    }
    Component {
        id: trophiesTool
        Loader {
            sourceComponent: root.state.quizActive ? trophiesNotice : trophiesScreen
            Component { id: trophiesNotice; QuizNotice { message: root.state.quizNotice(ContentViewState.TrophiesTag) } }
            Component {
                id: trophiesScreen
                TrophiesView { viewModel: root.state.vm }
            }
        }
    }
    Component {
        id: converterTool
        Loader {
            sourceComponent: root.state.quizActive ? converterNotice : converterScreen
            Component { id: converterNotice; QuizNotice { message: root.state.quizNotice(ContentViewState.ConverterTag) } }
            Component { id: converterScreen; ConverterScreen {} }
        }
    }
    Component {
        id: webBuilderTool
        Loader {
            sourceComponent: root.state.quizActive ? webBuilderNotice : webBuilderScreen
            Component { id: webBuilderNotice; QuizNotice { message: root.state.quizNotice(ContentViewState.WebBuilderTag) } }
            Component { id: webBuilderScreen; WebBuilderScreen {} }
        }
    }
    Component { id: debugTool; DebugMeEverythingView {} }
    Component { id: analyticsTool; AnalyticsReportView { } }

    // The activity banner: the one of the library section, off in the "simple" layout.
    ActivityPill {
        anchors.top: parent.top
        allowed: root.state.showsActivityBanner
    }

    // "Send to Nearby…" from the library: the devices to send the file to.
    SendQuizSheet {
        id: sendQuizSheet
        file: ""
        onDismissed: file = ""
    }

    // Hidden tools: four fingers open the debug screen, five the object explorer.
    MultiFingerLongPress {
        touchesRequired: 4
        onLongPressed: root.state.showDebugCover(true)
    }
    MultiFingerLongPress {
        touchesRequired: 5
        onLongPressed: root.state.showExplorer()
    }

    DebugCover {
        shown: root.state.showDebugEverything
        onDone: root.state.showDebugCover(false)
    }

    Popup {
        id: welcomeCover
        objectName: "welcomeCover"
        parent: Overlay.overlay
        x: 0
        y: 0
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        modal: true
        padding: 0
        // Only the pager's own finish closes it.
        closePolicy: Popup.NoAutoClose
        visible: root.state.showWelcome
        // Made only while shown: its rows store their defaults when they are built.
        contentItem: Loader {
            active: root.state.showWelcome
            sourceComponent: WelcomeOnboardingView { onFinished: root.state.finishWelcome() }
        }
    }

    Loader {
        id: explorer
        active: false
        sourceComponent: InspectorWindow { onClosing: explorer.active = false }
    }
    Connections {
        target: root.state
        function onExplorerRequested() {
            if (explorer.active && explorer.item)
                explorer.item.raise()
            else
                explorer.active = true
        }
    }
}
