import QtQuick

// A sheet, alert or menu made the first time it is wanted and then kept (a closed sheet may still have
// work to hand on), so the screen that holds it shows its first frame without making any of them.
Loader {
    // True makes the sheet; turning false again keeps it.
    property bool wanted: false

    active: false
    onWantedChanged: if (wanted) active = true
    Component.onCompleted: if (wanted) active = true

    // The sheet, made now if it never was.
    function sheet() {
        active = true
        return item
    }
}
