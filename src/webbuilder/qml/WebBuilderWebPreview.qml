import QtQuick
import Lumoret.Player

// The page in the code preview's locked-down browser view: its script runs, nothing leaves it, and a
// page too big for a data: URL is served under the preview's own scheme. Reloads only when the text changes.
CodePreviewWebView {
    objectName: "webBuilderWebView"
}
