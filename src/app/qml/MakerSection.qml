import QtQuick
import Lumoret.Maker

// The redesigned maker as a section of the main window.
QuizMakerView {
    required property var rootView

    libraryBackgroundActive: rootView.libraryBackgroundActive
    assistantComponent: Component { QuestionAssistantView { } }
}
