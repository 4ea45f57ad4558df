import QtQuick
import Lumoret.Maker

// The maker chooser variant of the debug screen, with the host's classic maker and assistant. A file of its
// own: the debug screen binds its components to itself, and the maker's Loaders, which make these, refuse
// a bound component in Qt 6.4.
QuizCreationChooserViewDeb {
    libraryBackgroundActive: false
    classicMakerComponent: Component { ClassicMakerView {} }
    assistantComponent: Component { QuestionAssistantView {} }
}
