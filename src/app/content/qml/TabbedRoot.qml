pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Content
import Lumoret.Player

// The content view without a file: the tab bar of tools (the library first), the selected tool, the
// activity banner, and the covers and hidden tools every content view carries.
Page {
    id: root
    objectName: "tabbedRoot"

    readonly property ContentViewState state: ContentViewState {}
    // In the main window its sidebar says which screen shows (the root view's selection): a tool with a
    // section of its own there is that section, never a second copy of it under the Library, so the bar
    // and the sidebar cannot name two screens. Alone in a window, the bar shows every tool itself.
    readonly property MacRootView shell: (Window.window as Main)?.rootView ?? null
    function sectionOf(tag) {
        if (!shell)
            return ""
        switch (tag) {
        case ContentViewState.MakerTag: return "maker"
        case ContentViewState.PlannerTag: return "planner"
        case ContentViewState.ConverterTag: return "converter"
        case ContentViewState.WebBuilderTag: return "webBuilder"
        case ContentViewState.AnalyticsTag: return "analytics"
        }
        return ""
    }
    // The tag shown: the selected one, or the library while the selected tool is not offered here.
    readonly property int shownTag: tagIndex(state.tab) >= 0 && sectionOf(state.tab) === "" ? state.tab
                                                                                           : ContentViewState.LibraryTag
    // A tool asked for by a command or a shortcut opens its section.
    Connections {
        target: root.state
        function onTabChanged() {
            const section = root.sectionOf(root.state.tab)
            if (section !== "")
                root.shell.selection = section
        }
    }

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

    // The state hears of each showing; for a section made ahead, the first comes after its making.
    property bool appeared: false
    Component.onCompleted: appear()
    onVisibleChanged: appear()
    function appear() {
        if (!visible)
            return
        state.onShown()
        if (!appeared) {
            appeared = true
            state.onFirstAppear()
        }
    }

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
            // Made in slices, the bar moves its index as each tab comes in ahead of it: it marks the state's
            // tab again once they are in. Its list first lays out the tabs that came in, or it would shift its
            // own index while taking the new one, and loop.
            readonly property int stateTabIndex: root.tagIndex(root.shownTag)
            onStateTabIndexChanged: markStateTab()
            onCountChanged: Qt.callLater(tabBar.markStateTab) // qmllint disable type
            Component.onCompleted: markStateTab()
            function markStateTab() {
                (contentItem as ListView).forceLayout()
                currentIndex = stateTabIndex
            }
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
                    // The chosen tab's symbol and title in the accent, moved until it reads on the bar.
                    readonly property color tint: AppTheme.readableTint(root.Material.accent, root.Material.theme === Material.Dark)
                    width: tabBar.width / Math.max(1, root.state.tabs.length)
                    leftPadding: 4
                    rightPadding: 4
                    font.capitalization: Font.MixedCase
                    onClicked: {
                        const section = root.sectionOf(modelData.tag)
                        if (section === "") {
                            root.state.tab = modelData.tag
                        } else {
                            root.shell.selection = section
                            tabBar.markStateTab() // the click checked this tab; the Library's stays marked
                        }
                    }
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
                                color: tabButton.checked ? tabButton.tint : root.Material.foreground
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
                                color: tabButton.checked ? tabButton.tint : root.Material.foreground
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

    // One slot per tool; a tool is built when first shown and kept while it is offered. Each is loaded
    // from its file then, so the modules of tools never opened are never loaded.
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
                readonly property bool wanted: (visited || shown) && root.tagIndex(modelData) >= 0
                objectName: "toolSlot_" + modelData
                anchors.fill: parent
                visible: shown
                onShownChanged: if (shown) visited = true
                onWantedChanged: load()
                Component.onCompleted: {
                    if (shown)
                        visited = true
                    load()
                }
                function load() {
                    if (!wanted) {
                        source = ""
                    } else if (status === Loader.Null) {
                        const file = root.toolFile(modelData)
                        const takesState = root.takesState(modelData)
                        if (root.waitsForQuiz(modelData))
                            setSource(Qt.resolvedUrl("ToolScreen.qml"), {
                                state: root.state, tag: modelData, screen: file, screenTakesState: takesState
                            })
                        else
                            setSource(file, takesState ? { state: root.state } : {})
                    }
                }
            }
        }
    }

    // A tool's file. The tools of this module each take the content view's state as a typed required
    // property and hand their screens what they need; the other modules' screens take nothing.
    function toolFile(tag) {
        switch (tag) {
        case ContentViewState.LibraryTag: return Qt.resolvedUrl("LibraryTool.qml")
        case ContentViewState.MakerTag: return Qt.resolvedUrl("MakerTool.qml")
        case ContentViewState.PlannerTag: return Qt.resolvedUrl("PlannerTool.qml")
        case ContentViewState.TrophiesTag: return Qt.resolvedUrl("TrophiesTool.qml")
        case ContentViewState.ConverterTag: return "qrc:/Lumoret/Converter/ConverterScreen.qml"
        case ContentViewState.WebBuilderTag: return "qrc:/Lumoret/WebBuilder/WebBuilderScreen.qml"
        case ContentViewState.DebugTag: return "qrc:/Lumoret/Debug/DebugMeEverythingView.qml"
        case ContentViewState.AnalyticsTag: return "qrc:/Lumoret/Analytics/AnalyticsReportView.qml"
        }
        return ""
    }
    function takesState(tag) {
        return tag === ContentViewState.LibraryTag || tag === ContentViewState.MakerTag
            || tag === ContentViewState.PlannerTag || tag === ContentViewState.TrophiesTag
    }
    // The library, the debug screen and the report stay usable while the window's quiz runs.
    function waitsForQuiz(tag) {
        return tag !== ContentViewState.LibraryTag && tag !== ContentViewState.DebugTag
            && tag !== ContentViewState.AnalyticsTag
    }

    // The activity banner, off in the "simple" layout; the library shows its own under its bar.
    ActivityPill {
        anchors.top: parent.top
        allowed: root.state.showsActivityBanner && root.shownTag !== ContentViewState.LibraryTag
    }

    HiddenTools { view: root.state.content }

    WelcomePages {
        shown: root.state.showWelcome
        onFinished: root.state.finishWelcome()
    }
}
