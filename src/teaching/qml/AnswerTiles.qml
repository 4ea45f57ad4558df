pragma Singleton
import QtQuick
import Lumoret.Platform

// The answer tiles' looks by position, used in turn: the projector and the students' buttons share them, so
// a student finds the answer the teacher's screen shows by its colour or, without colours, by its shape.
QtObject {
    readonly property list<color> colors: [AppTheme.tileRed, AppTheme.tileBlue, AppTheme.tileOrange, AppTheme.tileGreen]
    readonly property var shapes: ["\u25B2", "\u25C6", "\u25CF", "\u25A0"]
    readonly property real radius: 16

    // A tile of the question before has the index -1 while the next question's model replaces it.
    function color(index) {
        return index >= 0 ? colors[index % colors.length] : "transparent"
    }
    function shape(index) {
        return index >= 0 ? shapes[index % shapes.length] : ""
    }
}
