pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// A project's board over the window, made by ProjectSheets.
Popup {
    id: cover
    required property LibraryScreenState state

    objectName: "projectBoardCover"
    property string folder
    parent: Overlay.overlay
    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    closePolicy: Popup.CloseOnEscape
    onClosed: folder = ""
    background: Rectangle { color: Material.backgroundColor }
    // Lives as long as the sheets: a quiz opened from the board arrives after the board has closed.
    contentItem: ProjectBoard {
        folder: cover.folder
        onClosed: cover.close()
        onOpenQuizRequested: path => cover.state.openInQuiz(path)
        onStudyQuizRequested: path => cover.state.openInStudy(path)
        onProjectsChanged: cover.state.projects.projectChanged()
    }
}
