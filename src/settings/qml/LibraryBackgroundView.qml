import QtQuick
import Lumoret.Settings

// The backdrop behind a library screen: nothing, a gradient preset at 85% opacity, or the stored photo
// filling the space (cropped, darkened a little). It follows the settings in every window.
// Dark gradients ask for light text through wantsLightText.
Item {
    id: backdrop
    objectName: "libraryBackgroundView"

    readonly property LibraryBackgroundState choice: LibraryBackgroundState {}
    // The screen that places the backdrop draws its content in the dark theme while this holds.
    readonly property bool wantsLightText: choice.wantsLightText

    DiagonalGradient {
        objectName: "backgroundGradient"
        anchors.fill: parent
        visible: backdrop.choice.showsGradient
        opacity: 0.85
        startColor: backdrop.choice.gradientStart
        endColor: backdrop.choice.gradientEnd
    }

    Item {
        anchors.fill: parent
        visible: backdrop.choice.showsPhoto && photo.status === Image.Ready
        clip: true
        Image {
            id: photo
            objectName: "backgroundPhoto"
            anchors.fill: parent
            // The revision is in the address, so a new photo under the same name is read again.
            source: backdrop.choice.photoUrl
            cache: false
            asynchronous: true
            fillMode: Image.PreserveAspectCrop
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.15)
        }
    }
}
