import QtQuick
import Lumoret.Core

// Texts in the quiz cards' fonts, which keep those fonts loaded; made by LibraryGrid after its first frame.
Item {
    id: fonts
    required property string family

    Text { text: "A"; font.family: fonts.family; font.pixelSize: 13 }
    Text { text: "A"; font.family: fonts.family; font.pixelSize: 10 }
    Text { text: Symbols.glyph("pin.fill"); font.family: "Material Icons"; font.pixelSize: 26 }
}
