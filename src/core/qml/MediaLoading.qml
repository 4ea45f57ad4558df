import QtQuick
import QtQuick.Controls

// A question's clip while it is decoded, made by QuestionMediaView.
BusyIndicator {
    objectName: "mediaLoading"
    running: true
}
