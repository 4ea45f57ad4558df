import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Lumoret.Core
import Lumoret.Platform

// A small centred alert: title, message, buttons given by the user of it. Return and Enter press the focused
// button, else the default one; Escape presses the cancelling one, else closes as a reject. A button that
// destroys, discards or trusts (AlertButton.effect, or the destructive role) is never the default or the
// cancelling one: one Return must not remove a folder, end a class or remember a device.
Dialog {
    id: alert

    property string message
    default property alias buttons: box.contentData
    // What Return presses when no button has the keys: of the safe buttons, the highlighted one, else the
    // accepting one, else the last (rightmost); none when no button is safe.
    readonly property Item defaultButton: pickButton((b) => b.highlighted)
                                          || pickButton((b) => b.DialogButtonBox.buttonRole === DialogButtonBox.AcceptRole // qmllint disable type
                                                              || b.DialogButtonBox.buttonRole === DialogButtonBox.YesRole) // qmllint disable type
                                          || lastButton()
    // What Escape presses: the safe rejecting button, else the only one ("OK").
    readonly property Item cancelButton: pickButton((b) => b.DialogButtonBox.buttonRole === DialogButtonBox.RejectRole // qmllint disable type
                                                           || b.DialogButtonBox.buttonRole === DialogButtonBox.NoRole) // qmllint disable type
                                         || (shownButtons().length === 1 ? pickButton(() => true) : null)

    // Whether pressing the button can lose nothing and trust no one.
    function isSafe(button) {
        return button.AlertButton.effect === AlertButton.Safe
            && button.DialogButtonBox.buttonRole !== DialogButtonBox.DestructiveRole // qmllint disable type
    }
    function shownButtons() {
        const shown = []
        for (let i = 0; i < box.contentChildren.length; ++i) {
            const b = box.contentChildren[i]
            if (b && typeof b.clicked === "function" && b.visible && b.enabled)
                shown.push(b)
        }
        return shown
    }
    // The first shown safe button that passes test.
    function pickButton(test) {
        return shownButtons().find((b) => alert.isSafe(b) && test(b)) || null
    }
    function lastButton() {
        const safe = shownButtons().filter((b) => alert.isSafe(b))
        return safe.length > 0 ? safe[safe.length - 1] : null
    }
    // A button pressed by key as a click presses it: its own handler and its role's accept or reject.
    function press(button) {
        if (button && button.enabled && button.visible)
            button.clicked()
    }
    // The button Return presses now: the focused one, else the default.
    readonly property Item returnButton: shownButtons().find((b) => b.activeFocus) || defaultButton
    function pressDefault() {
        press(returnButton)
    }
    function cancel() {
        if (cancelButton)
            press(cancelButton)
        else if (closePolicy & Popup.CloseOnEscape)
            reject()
    }

    // The button with the keys wears the ring every control shows, so a user sees what Return presses.
    readonly property Item focusedButton: shownButtons().find((b) => b.activeFocus) || null
    property FocusMark buttonRing: FocusMark {
        parent: alert.focusedButton
        control: alert.focusedButton
    }

    // A frame holding the whole alert reached the screen, once per opening: what it says could be read from here.
    signal presented()
    property bool awaitingFrame: false
    // The window's scene graph may render on a thread of its own: its frames are counted on the alert's.
    property Connections frameWatch: Connections {
        target: messageLabel.Window.window
        enabled: alert.awaitingFrame
        function onFrameSwapped() {
            if (!alert.awaitingFrame || !alert.visible)
                return
            alert.awaitingFrame = false
            alert.presented()
        }
    }

    modal: true
    // The alert takes the keyboard when it shows, so its keys work without a click or Tab first: on the
    // default button, marked, when there is one.
    focus: true
    onOpened: {
        if (defaultButton)
            defaultButton.forceActiveFocus(Qt.TabFocusReason)
        // Opened once its entry transition ended: the next frame drawn holds it at full strength.
        awaitingFrame = true
        if (messageLabel.Window.window)
            messageLabel.Window.window.update()
    }
    onAboutToHide: awaitingFrame = false
    Overlay.modal: ModalDim {}
    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    closePolicy: Popup.CloseOnEscape
    // Buttons read as written ("Keep Playing"), as everywhere else in the app: Material would capitalise them.
    font.capitalization: Font.MixedCase
    // The parts' own implicit heights, not the style's sum of the dialog's cached ones: the dialog
    // updates those while it lays the parts out, a binding loop once the message wraps at a new width.
    implicitHeight: topPadding + messageLabel.implicitHeight + bottomPadding
                    + (header && header.visible ? header.implicitHeight + spacing : 0)
                    + (footer && footer.visible ? footer.implicitHeight + spacing : 0)

    // Titles may name a file: never read as markup. A long one wraps: the question must show whole.
    header: Label {
        objectName: "alertTitle"
        text: alert.title
        visible: alert.title.length > 0
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        padding: 24
        bottomPadding: 0
        font.bold: true
        font.pixelSize: 16
        background: Rectangle {
            radius: 2
            color: alert.Material.dialogColor
        }
    }

    contentItem: Label {
        id: messageLabel
        objectName: "alertMessage"
        text: alert.message
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
        color: AppTheme.colors(alert.Material.theme === Material.Dark).secondaryLabel
        focus: true
        Keys.onReturnPressed: alert.pressDefault()
        Keys.onEnterPressed: alert.pressDefault()
        Keys.onEscapePressed: alert.cancel()
    }

    // A focused button takes Space itself; Return, Enter and Escape come up to here.
    footer: DialogButtonBox {
        id: box
        // The style draws the buttons in the bare accent, lost on a light or a dark one.
        Material.foreground: AppTheme.readableTint(Material.accent, Material.theme === Material.Dark)
        alignment: Qt.AlignRight
        Keys.onReturnPressed: alert.pressDefault()
        Keys.onEnterPressed: alert.pressDefault()
        Keys.onEscapePressed: alert.cancel()
    }
}
