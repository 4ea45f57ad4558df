import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// The first row of the list's "Projects" section: opens the "New Project" alert.
ItemDelegate {
    id: row
    objectName: "newProjectRow"

    required property LibraryScreenState state

    leftPadding: 16
    topPadding: 4
    bottomPadding: 4
    font.capitalization: Font.MixedCase
    onClicked: {
        state.openNewProject()
    }

    background: Rectangle {
        color: row.down ? Qt.alpha(row.Material.foreground, 0.10)
                        : row.hovered ? Qt.alpha(row.Material.foreground, 0.05) : "transparent"
        radius: 8
    }

    contentItem: RowLayout {
        spacing: 10
        SymbolIcon {
            Layout.preferredWidth: 20
            symbol: "plus.square.dashed"
            size: 18
            color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            Layout.fillWidth: true
            text: qsTr("New Project")
            color: AppTheme.colors(row.Material.theme === Material.Dark).secondaryLabel
        }
    }
}
