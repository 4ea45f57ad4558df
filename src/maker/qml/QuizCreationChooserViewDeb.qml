import QtQuick

// The chooser variant: the manual card only, opening the quiz editor while "AB_makerredesign" is on
// and the classic maker otherwise.
QuizCreationChooserView {
    objectName: "quizCreationChooserDeb"
    variant: true
}
