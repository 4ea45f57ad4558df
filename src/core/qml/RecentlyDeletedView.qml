pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// The recently deleted bin as a sheet: each item with the days before it is purged, to be restored into
// the library or deleted for good. Open it with open(); it reads the bin every time it is shown.
Dialog {
    id: sheet
    objectName: "recentlyDeletedSheet"

    required property LumoretViewModel viewModel
    readonly property alias model: bin

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(520, parent ? parent.width - 48 : 520)
    height: Math.min(600, parent ? parent.height - 48 : 600)
    modal: true
    Overlay.modal: ModalDim {}
    padding: 0
    title: qsTr("Recently Deleted")
    Material.accent: AppTheme.accent

    onAboutToShow: bin.appear()

    RecentlyDeletedModel {
        id: bin
        browser: sheet.viewModel ? sheet.viewModel.browser : null
    }

    header: SheetHeader {
        title: sheet.title
        trailing: Button {
            objectName: "doneButton"
            text: qsTr("Done")
            flat: true
            font.capitalization: Font.MixedCase
            font.weight: Font.DemiBold
            Material.foreground: AppTheme.readableTint(sheet.Material.accent, sheet.Material.theme === Material.Dark)
            onClicked: sheet.close()
        }
    }

    footer: SheetMessage {
        text: bin.errorMessage
        onDismissed: bin.clearErrorMessage()
    }

    contentItem: Item {
        ColumnLayout {
            objectName: "emptyState"
            anchors.centerIn: parent
            width: parent.width - 48
            visible: bin.count === 0
            spacing: 12
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "\ue92e" // trash
                font.family: "Material Icons"
                font.pixelSize: 56
                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("No Recently Deleted Files")
                font.pixelSize: 20
                font.weight: Font.DemiBold
            }
        }

        ListView {
            id: list
            objectName: "binList"
            anchors.fill: parent
            visible: bin.count > 0
            clip: true
            model: bin
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            delegate: Item {
                id: row
                objectName: "binRow"

                required property int index
                required property string fileName
                required property string originalName
                required property string daysLeftText

                width: ListView.view.width
                height: face.implicitHeight
                clip: true

                function deleteForGood() {
                    // Later, not from inside this row's own event handling: the delete destroys the row.
                    const name = row.fileName
                    Qt.callLater(() => bin.deletePermanently(name)) // qmllint disable type
                }

                // The trailing action, uncovered as the row slides to the left.
                Rectangle {
                    anchors.fill: parent
                    visible: face.x < 0
                    color: row.Material.color(Material.Red)
                    RowLayout {
                        anchors.right: parent.right
                        anchors.rightMargin: 20
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        Label {
                            text: "\ue872" // trash.fill
                            font.family: "Material Icons"
                            font.pixelSize: 20
                            color: "white"
                        }
                        Label {
                            text: qsTr("Delete")
                            color: "white"
                            font.weight: Font.DemiBold
                        }
                    }
                }

                ItemDelegate {
                    id: face
                    width: row.width
                    leftPadding: 20
                    rightPadding: 16
                    topPadding: 10
                    bottomPadding: 10
                    hoverEnabled: true

                    Behavior on x {
                        enabled: !slide.active
                        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
                    }

                    // Sliding the row more than halfway across deletes it for good, without asking.
                    DragHandler {
                        id: slide
                        target: face
                        yAxis.enabled: false
                        xAxis.minimum: -face.width
                        xAxis.maximum: 0
                        onActiveChanged: {
                            if (active)
                                return
                            if (face.x < -face.width / 2) {
                                face.x = -face.width
                                row.deleteForGood()
                            } else {
                                face.x = 0
                            }
                        }
                    }

                    // With a mouse the same action sits in the row's context menu.
                    TapHandler {
                        acceptedButtons: Qt.RightButton
                        onTapped: rowMenu.popup()
                    }

                    background: Rectangle {
                        color: face.hovered ? Qt.tint(sheet.Material.dialogColor, Qt.rgba(0.5, 0.5, 0.5, 0.08))
                                            : sheet.Material.dialogColor
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            anchors.leftMargin: face.leftPadding
                            height: 1
                            color: row.Material.dividerColor
                            visible: row.index < list.count - 1
                        }
                    }

                    contentItem: RowLayout {
                        spacing: 12
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: 4
                            Label {
                                objectName: "binRowName"
                                Layout.fillWidth: true
                                text: row.originalName
                                textFormat: Text.PlainText
                                elide: Text.ElideMiddle
                                font.pixelSize: 17
                                font.weight: Font.DemiBold
                            }
                            Label {
                                objectName: "binRowDays"
                                text: row.daysLeftText
                                font.pixelSize: 12
                                color: AppTheme.colors(Material.theme === Material.Dark).secondaryLabel
                            }
                        }
                        AccentButton {
                            objectName: "restoreButton"
                            Layout.alignment: Qt.AlignVCenter
                            text: qsTr("Restore")
                            font.capitalization: Font.MixedCase
                            onClicked: bin.restore(row.fileName)
                        }
                    }
                }

                FittedMenu {
                    id: rowMenu
                    MenuItem {
                        id: deleteItem
                        objectName: "deleteMenuItem"
                        text: qsTr("Delete")
                        onTriggered: row.deleteForGood()
                        contentItem: RowLayout {
                            spacing: 10
                            Label {
                                text: "\ue872" // trash.fill
                                font.family: "Material Icons"
                                font.pixelSize: 18
                                color: deleteItem.Material.color(Material.Red)
                            }
                            Label {
                                Layout.fillWidth: true
                                text: deleteItem.text
                                color: deleteItem.Material.color(Material.Red)
                            }
                        }
                    }
                }
            }
        }
    }
}
