pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Lumoret.Core
import Lumoret.Teaching

// The student's side of the live classroom around the main window, for as long as the application runs:
// the invitation alert and the student's cover while taking part, each made the first time it shows.
Item {
    id: sheets

    required property ClassroomClient classroom

    LazySheet {
        wanted: sheets.classroom.invitation.pending
        Component.onCompleted: setSource(Qt.resolvedUrl("ClassInviteAlert.qml"), { classroom: sheets.classroom })
    }

    LazySheet {
        wanted: sheets.classroom.invitation.lostReason.length > 0 && !sheets.classroom.active
        Component.onCompleted: setSource(Qt.resolvedUrl("ClassLostAlert.qml"), { classroom: sheets.classroom })
    }

    LazySheet {
        wanted: sheets.classroom.active
        Component.onCompleted: setSource(Qt.resolvedUrl("StudentClassCover.qml"), { classroom: sheets.classroom })
    }
}
