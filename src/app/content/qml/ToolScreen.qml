pragma ComponentBehavior: Bound

import QtQuick
import Lumoret.Content

// A tool of the tab bar: its screen, or while a quiz runs the notice that it waits. The screen's file,
// and the modules it imports, are loaded only when the tool is first shown.
Loader {
    id: tool

    required property ContentViewState state
    required property int tag
    required property url screen
    // A screen of this module is made with the content view's state; another module's takes nothing.
    required property bool screenTakesState

    readonly property bool quizActive: state.quizActive
    // What was made last, the notice or the screen: made once for each change.
    property bool showsNotice
    onQuizActiveChanged: show()
    Component.onCompleted: show()

    function show() {
        if (status !== Loader.Null && showsNotice === quizActive)
            return
        showsNotice = quizActive
        if (quizActive)
            setSource(Qt.resolvedUrl("QuizNotice.qml"), { message: state.quizNotice(tag) })
        else
            setSource(screen, screenTakesState ? { state: tool.state } : {})
    }
}
