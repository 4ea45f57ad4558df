pragma ComponentBehavior: Bound

import QtQuick
import Lumoret.Teaching

// The class hosted from the library, made by ClassroomSheets' cover.
ClassroomHostView {
    id: view
    required property ClassroomSheets sheets

    quizFile: view.sheets.hostQuizFile
    hostName: view.sheets.displayName
    onExitRequested: view.sheets.hostingEnded()
}
