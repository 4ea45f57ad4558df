pragma ComponentBehavior: Bound

import QtQuick
import Lumoret.Maker

// The quiz editor as the chooser's manual destination (the variant, with "AB_makerredesign" on).
QuizMakerView {
    id: editor
    required property QuizCreationChooserView chooser

    libraryBackgroundActive: editor.chooser.libraryBackgroundActive
    assistantComponent: editor.chooser.assistantComponent
}
