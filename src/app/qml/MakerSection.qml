import QtQuick
import Lumoret
import Lumoret.Maker

// The Maker section of the main window: the creation chooser, whose card opens the quiz editor while
// "AB_makerredesign" is on and the classic maker otherwise. Both are kept once made, so turning the
// redesign on or off drops neither one's work.
QuizCreationChooserViewDeb {
    id: section
    required property MacRootView rootView

    libraryBackgroundActive: rootView.libraryBackgroundActive
    assistantComponent: Component { QuestionAssistantView { } }

    // The activity banner over the section: a quiz being saved in the background, or sent nearby.
    ActivityPill {
        parent: section.contentItem
        anchors.top: parent ? parent.top : undefined
        allowed: section.rootView.showsActivityBanner
    }
}
