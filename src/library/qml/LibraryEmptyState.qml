import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Library
import Lumoret.Platform

// "Library is Empty" or "No Results", as LibraryContent chooses them.
Item {
    id: state
    objectName: "libraryEmptyState"

    // LibraryContent.EmptyLibrary or LibraryContent.NoResults.
    required property int kind
    readonly property bool noResults: kind === LibraryContent.NoResults
    // Ways to quizzes that left the library view: shown only under "Library is Empty".
    property bool offersArchive: false
    property bool offersRecentlyDeleted: false
    signal archiveRequested()
    signal recentlyDeletedRequested()

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 440)
        spacing: 12

        SymbolIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: state.noResults ? "magnifyingglass" : "folder"
            size: 40
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
        Label {
            objectName: "emptyStateTitle"
            Layout.alignment: Qt.AlignHCenter
            text: state.noResults ? qsTr("No Results") : qsTr("Library is Empty")
            font.pixelSize: 17
            font.weight: Font.DemiBold
        }
        Label {
            objectName: "emptyStateDescription"
            Layout.fillWidth: true
            text: state.noResults ? qsTr("No quizzes match your search.")
                                  : qsTr("Open the maker tab or import an Anki deck to get started.")
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 15
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            spacing: 12
            visible: !state.noResults && (state.offersArchive || state.offersRecentlyDeleted)
            Button {
                objectName: "emptyStateArchive"
                visible: state.offersArchive
                text: qsTr("Archive")
                font.capitalization: Font.MixedCase
                onClicked: state.archiveRequested()
            }
            Button {
                objectName: "emptyStateRecentlyDeleted"
                visible: state.offersRecentlyDeleted
                text: qsTr("Recently Deleted")
                font.capitalization: Font.MixedCase
                onClicked: state.recentlyDeletedRequested()
            }
        }
    }
}
