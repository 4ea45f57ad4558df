pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Teaching
import Lumoret.Platform

// "Send Quiz": the nearby devices found while the sheet is open; picking one offers the file to it and
// closes the sheet (the invitation goes on behind it).
Dialog {
    id: sheet
    objectName: "sendQuizSheet"

    // The file to send; the sheet is shown while it is set.
    required property string file
    signal dismissed()
    readonly property QuizShareService share: QuizShareService

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(parent ? parent.width - 48 : 420, 420)
    height: Math.min(parent ? parent.height - 48 : 480, 480)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    visible: file.length > 0
    font.capitalization: Font.MixedCase
    onOpened: share.startBrowsing()
    onClosed: {
        share.stopBrowsing()
        dismissed()
    }

    // A restart under a new share name drops the browser: browse again while the sheet is up.
    Connections {
        target: sheet.share
        enabled: sheet.visible
        function onRunningChanged() {
            if (sheet.share.running)
                sheet.share.startBrowsing()
        }
    }

    header: SheetHeader {
        title: qsTr("Send Quiz")
        trailing: Button {
            objectName: "sendQuizCancel"
            text: qsTr("Cancel")
            flat: true
            onClicked: sheet.close()
        }
    }

    // Nearby devices are listed above it.
    footer: Label {
        objectName: "discoveryStatus"
        visible: text.length > 0
        padding: 16
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        text: sheet.share.discoveryStatus
        color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
    }

    contentItem: Item {
        Label {
            objectName: "sendQuizNoName"
            visible: sheet.share.shareName.length === 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            text: qsTr("Set your name in Settings before sending.")
            wrapMode: Text.Wrap
            color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
        }
        RowLayout {
            objectName: "sendQuizLooking"
            visible: sheet.share.shareName.length > 0 && sheet.share.nearbyPeers.count === 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 16
            spacing: 12
            BusyIndicator {
                running: parent.visible
                Layout.preferredWidth: 28
                Layout.preferredHeight: 28
            }
            Label {
                Layout.fillWidth: true
                text: qsTr("Looking for nearby devices\u2026")
                wrapMode: Text.Wrap
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
        }
        ListView {
            objectName: "sendQuizPeers"
            anchors.fill: parent
            visible: sheet.share.shareName.length > 0 && count > 0
            clip: true
            model: sheet.share.nearbyPeers
            delegate: ItemDelegate {
                id: peer
                required property int index
                required property string displayName
                required property string verificationCode
                objectName: "sendQuizPeer_" + index
                width: ListView.view.width
                contentItem: RowLayout {
                    spacing: 12
                    SymbolIcon {
                        symbol: "person.fill"
                    }
                    Label {
                        Layout.fillWidth: true
                        text: peer.displayName
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                    }
                    Label {
                        objectName: "sendQuizPeerCode"
                        text: peer.verificationCode
                        textFormat: Text.PlainText
                        font.family: "monospace"
                        opacity: 0.7
                    }
                }
                onClicked: {
                    sheet.share.sendToRow(sheet.file, peer.index)
                    sheet.close()
                }
            }
        }
    }
}
