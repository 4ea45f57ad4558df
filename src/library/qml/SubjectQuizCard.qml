import QtQuick
import QtQuick.Controls.Material
import Lumoret.Library

// "Subject Quiz": asks for a topic; the language model picks the library's matching questions. Shown
// only while a model answers (subjectQuiz.available).
SpecialCard {
    id: card
    objectName: "subjectQuizCard"
    required property SubjectQuizState subjectQuiz

    text: qsTr("Subject Quiz")
    symbol: "sparkle.magnifyingglass"
    gradientFrom: Material.color(Material.Pink)
    gradientTo: Material.color(Material.Orange)
    onClicked: card.subjectQuiz.openSubjectQuizPicker()
}
