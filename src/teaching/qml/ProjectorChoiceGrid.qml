pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching
import Lumoret.Platform

// The answer tiles of the projector view, under the question and (faded but the right answers) in the
// reveal.
GridLayout {
    id: grid
    required property ClassroomProjectorView view
    // The reveal's tiles fade all but the right answers; the question's show them all.
    required property bool revealed

    columns: 2
    rowSpacing: 16
    columnSpacing: 12
    Repeater {
        model: grid.view.host.question.choices
        delegate: Rectangle {
            objectName: "answerTile"
            required property int index
            required property string display
            Layout.fillWidth: true
            Layout.preferredWidth: 10
            Layout.minimumHeight: 90
            Layout.preferredHeight: Math.max(90, tileText.implicitHeight + 24)
            radius: AnswerTiles.radius
            // A tile of the question before has the index -1 while the next question's model replaces it.
            // The fill of a tile the reveal fades: its answer stays readable on the dimmed colour.
            // A string list is a JS array here; Qt 6.4's qmllint knows none of an array's methods on it.
            readonly property bool faded: grid.revealed && !grid.view.host.question.rightChoices.includes(display) // qmllint disable type
            color: index >= 0 ? Qt.alpha(grid.view.tileColors[index % grid.view.tileColors.length], faded ? 0.25 : 1)
                              : "transparent"
            // Beside the reveal's leaderboard in a small window a tile is narrow: a smaller shape, and
            // the text takes the room on its right rather than staying centred on the whole tile.
            readonly property bool narrow: width < 260
            Label {
                id: tileShape
                objectName: "answerTileShape"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                anchors.leftMargin: parent.narrow ? 10 : 16
                text: AnswerTiles.shape(parent.index)
                color: "white"
                opacity: parent.faded ? 0.6 : 1
                font.pixelSize: parent.narrow ? 20 : 30
            }
            Label {
                id: tileText
                objectName: "answerTileText"
                anchors.fill: parent
                anchors.margins: 12
                anchors.leftMargin: parent.narrow ? tileShape.x + tileShape.width + 6 : 56
                anchors.rightMargin: parent.narrow ? 8 : 56
                text: parent.display
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                // Lines break between words only: a word too wide for the tile shrinks the text instead,
                // so "Cumulonimbus" never reads as "Cumulonim / bus".
                wrapMode: Text.WordWrap
                fontSizeMode: Text.Fit
                minimumPixelSize: 10
                color: "white"
                opacity: parent.faded ? 0.6 : 1
                font.pixelSize: 26
            }
        }
    }
}
