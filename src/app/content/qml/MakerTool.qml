import QtQuick
import Lumoret.Content
import Lumoret.Maker

// The Maker tab: the chooser between the assistant, the editor and the classic maker.
QuizCreationChooserViewDeb {
    required property ContentViewState state

    libraryBackgroundActive: state.hasLibraryBackground
    classicMakerComponent: Component { ClassicMakerView { } }
    assistantComponent: Component { QuestionAssistantView { } }
}
