pragma ComponentBehavior: Bound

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
            Component.onCompleted: setSource(Qt.resolvedUrl("HostedClassView.qml"), { sheets: sheets })
        }
    }
}
