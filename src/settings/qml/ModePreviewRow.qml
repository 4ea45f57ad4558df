import QtQuick
import Lumoret.Settings

// The live style preview of the stored mode; unlike the picker it shows "normal" as itself.
AppStylePreview {
    id: row
    readonly property LibraryModeSetting modes: LibraryModeSetting {}
    mode: modes.previewSelection
}
