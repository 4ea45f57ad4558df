// Its notice component, made by this Loader, reaches this file's ids, which qmllint only follows with
// ComponentBehavior: Bound, and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import Lumoret.Content

// A tool of the tab bar: its screen, or while a quiz runs the notice that it waits. The screen's file,
// and the modules it imports, are loaded only when the tool is first shown.
Loader {
    id: tool

    required property ContentViewState state
    required property int tag
    required property url screen
    // The screen's properties when made; the screen binds to the state itself where it must follow it.
    property var screenProperties: ({})

    readonly property bool quizActive: state.quizActive
    onQuizActiveChanged: show()
    Component.onCompleted: show()

    function show() {
        if (quizActive)
            sourceComponent = notice
        else
            setSource(screen, screenProperties)
    }

    Component {
        id: notice
        QuizNotice { message: tool.state.quizNotice(tool.tag) }
    }
}
