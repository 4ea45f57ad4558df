pragma ComponentBehavior: Bound

import QtQuick
import Lumoret.Library
import Lumoret.Player

// The subject picker of SubjectQuizSheets: a fresh, empty field each time the sheet opens.
SubjectQuizPickerView {
    id: picker
    required property SubjectQuizState subjectQuiz

    focus: true
    onSubmitted: subject => picker.subjectQuiz.buildSubjectQuiz(subject)
    onDismissed: picker.subjectQuiz.showSubjectQuizPicker = false
}
