import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Maker
import Lumoret.Platform

// A page pushed from the chooser: a back bar over the destination.
Page {
    id: page

    property string backTitle: qsTr("Maker")
    // A host's page (a component of its own), or none while the page is made from a file (makeFrom).
    property alias destination: loader.sourceComponent
    readonly property alias item: loader.item
    signal back()

    // The keys to the maker's title when the destination is one, else to the back button.
    function takeKeys() {
        const editor = loader.item as QuizMakerView
        const classic = loader.item as ClassicMakerView
        if (editor)
            editor.takeKeys()
        else if (classic)
            classic.takeKeys()
        else
            backButton.forceActiveFocus(Qt.TabFocusReason)
    }
    // The destination made from a file of the module, with its required properties.
    function makeFrom(url, properties) {
        loader.setSource(url, properties)
    }
    // New Quiz: the editor makes way for a new quiz; another destination takes the keys.
    function startNewQuiz() {
        const editor = loader.item as QuizMakerView
        if (editor)
            editor.startNewQuiz()
        else
            takeKeys()
    }

    header: ToolBar {
        Material.elevation: 0
        Material.background: "transparent"
        implicitHeight: 44
        ToolButton {
            id: backButton
            objectName: "backButton"
            anchors.left: parent.left
            anchors.leftMargin: 4
            anchors.verticalCenter: parent.verticalCenter
            onClicked: page.back()
            Keys.onReturnPressed: page.back()
            Keys.onEnterPressed: page.back()
            FocusMark { outset: 0 }
            contentItem: RowLayout {
                spacing: 0
                SymbolIcon { symbol: "chevron.left"; size: 24; color: AppTheme.readableTint(backButton.Material.accent, backButton.Material.theme === Material.Dark) }
                Label { text: page.backTitle; color: AppTheme.readableTint(backButton.Material.accent, backButton.Material.theme === Material.Dark); font.pixelSize: 15 }
            }
        }
    }

    Loader {
        id: loader
        anchors.fill: parent
    }
}
