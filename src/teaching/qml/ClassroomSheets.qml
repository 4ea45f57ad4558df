// Its Loaders' components reach this file's ids, which qmllint only follows with ComponentBehavior: Bound,
// and Qt 6.4 refuses to make a bound component in a Loader.
// qmllint disable unqualified
import QtQuick
import Lumoret.Teaching

// The teacher's cover while a quiz from the library is hosted.
Item {
    id: sheets

    // The quiz hosted from the library (none: not hosting), and the teacher's display name.
    required property string hostQuizFile
    required property string hostQuizTitle
    required property string displayName
    signal hostingEnded()

    ClassCover {
        objectName: "hostClassCover"
        visible: sheets.hostQuizFile.length > 0
        // Built anew for every hosted quiz; gone (and the game stopped) once hosting ends.
        contentItem: Loader {
            active: sheets.hostQuizFile.length > 0
            sourceComponent: ClassroomHostView {
                quizFile: sheets.hostQuizFile
                hostName: sheets.displayName
                onExitRequested: sheets.hostingEnded()
            }
        }
    }
}
