import QtQuick
import Lumoret.Maker

// The redesigned maker as a section of the main window.
QuizMakerView {
    id: section
    required property var rootView

    libraryBackgroundActive: rootView.libraryBackgroundActive
    assistantComponent: Component { QuestionAssistantView { } }

    // The activity banner over the section: a quiz being saved in the background, or sent nearby.
    ActivityPill {
        parent: section.contentItem
        anchors.top: parent ? parent.top : undefined
        allowed: section.rootView.showsActivityBanner
    }
}
