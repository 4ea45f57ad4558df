import QtQuick
import QtQuick.Controls.Material
import Lumoret.Library

// "All Quizzes": one quiz of every question in the library, opened once it is built.
SpecialCard {
    id: card
    objectName: "allQuizzesCard"
    required property LibraryScreenState library

    text: qsTr("All Quizzes")
    symbol: "infinity"
    gradientFrom: Material.color(Material.Purple)
    gradientTo: Material.color(Material.Indigo)
    onClicked: card.library.openWholeLibraryQuiz()
}
