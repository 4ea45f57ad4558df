import QtQuick
import Lumoret

// The class hosting pane as a section of the main window.
ClassroomPane {
    required property MacRootView rootView

    hostName: rootView.myDisplayName
    nameFilters: rootView.quizFileNameFilters
}
