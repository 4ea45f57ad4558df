import QtQuick
import QtQuick.Controls

// The small grey label above a row of choices.
Label {
    font.pixelSize: 12
    opacity: 0.65
    textFormat: Text.PlainText
}
