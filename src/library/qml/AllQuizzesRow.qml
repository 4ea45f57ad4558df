import QtQuick
import QtQuick.Controls.Material
import Lumoret.Library

// The list's "All" row: the same whole-library quiz as the All Quizzes card.
SpecialRow {
    id: row
    objectName: "allQuizzesRow"
    required property LibraryScreenState library

    text: qsTr("All")
    subtitle: qsTr("Pulls from your entire library")
    symbol: "infinity"
    gradientFrom: Material.color(Material.Purple)
    gradientTo: Material.color(Material.Indigo)
    onClicked: row.library.openWholeLibraryQuiz()
}
