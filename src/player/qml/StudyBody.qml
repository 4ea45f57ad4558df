pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform
import Lumoret.Player

// Study mode: the loaded quiz's questions with their answers, as a list or as flashcards that turn
// over when clicked (or with Space) and move with the arrow keys and Page Up/Down. Keep the same
// StudyBody (or deck) for the window, so turned cards stay turned.
Pane {
    id: root

    required property LumoretViewModel viewModel
    property StudyDeck deck: StudyDeck { viewModel: root.viewModel }

    padding: 0
    // Button texts stand as written, not in the style's capitals.
    font.capitalization: Font.MixedCase
    Material.accent: AppTheme.accent

    Loader {
        anchors.fill: parent
        focus: true
        objectName: "studyContent"
        readonly property string file: !root.deck.hasQuiz ? "StudyEmptyState.qml"
                                                          : (root.deck.flashcards ? "StudyFlashcards.qml" : "StudyList.qml")
        // The file made last: the first change and the completion both ask, and it is made once.
        property string shownFile
        onFileChanged: show()
        Component.onCompleted: show()
        function show() {
            if (shownFile === file)
                return
            shownFile = file
            setSource(Qt.resolvedUrl(file), root.deck.hasQuiz ? { deck: root.deck } : {})
        }
    }
}
