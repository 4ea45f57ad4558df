import QtQuick
import QtQuick.Controls.Material
import Lumoret.Library

// The list's "Subject Quiz" row, shown only while a model answers (subjectQuiz.available).
SpecialRow {
    id: row
    objectName: "subjectQuizRow"
    required property SubjectQuizState subjectQuiz

    text: qsTr("Subject Quiz")
    subtitle: qsTr("Give a topic, get a mini quiz")
    symbol: "sparkle.magnifyingglass"
    tileRadius: 16
    gradientFrom: Material.color(Material.Pink)
    gradientTo: Material.color(Material.Orange)
    onClicked: row.subjectQuiz.openSubjectQuizPicker()
}
