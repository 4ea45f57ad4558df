pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Teaching

// The student's cover while taking part in a live class, made by ClassroomStudentSheets.
ClassCover {
    id: cover
    required property ClassroomClient classroom

    objectName: "studentClassCover"
    visible: cover.classroom.active
    contentItem: Loader {
        active: cover.classroom.active
        Component.onCompleted: setSource(Qt.resolvedUrl("ClassroomPlayView.qml"), { client: cover.classroom })
    }
}
