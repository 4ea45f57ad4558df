/*
 * Holds the QML and HTML sources that the code preview tests load, as raw string constants. The
 * two harnesses are used as they stand, while the pages have places such as %1 that the tests fill
 * with QString::arg. The tests read the pages back through their element ids and the harnesses
 * through their property and object names, so these have to change together with the tests.
 */
#pragma once

// The pages and QML harnesses of tst_codepreview, kept apart because moc can't read raw strings.
namespace CodePreviewPages {

// run() answers later, through the callback, which stores the result before it raises the counter;
// whoever waits for results to grow then finds the matching lastResult. loaded counts failed loads
// as well as good ones, so a failure also ends a wait.
inline constexpr const char previewHarness[] = R"(
import QtQuick
import QtWebEngine
import Lumoret.Player
Item {
    property alias html: preview.html
    readonly property var view: preview.webView
    property var lastResult
    property int results: 0
    property int loaded: 0
    function run(script) {
        view.runJavaScript(script, function(result) { lastResult = result; results++ })
    }
    HTMLCodePreview { id: preview; anchors.fill: parent }
    Connections {
        target: preview.webView
        function onLoadingChanged(info) {
            if (info.status === WebEngineView.LoadSucceededStatus || info.status === WebEngineView.LoadFailedStatus)
                loaded++
        }
    }
}
)";

// %1 is the server's address with a closing slash, %2 a picture's file URL and %3 the WebSocket
// address. Paragraphs start as "waiting", which tells an attempt still open from one that was
// refused. Attempts without a paragraph, such as the beacon, would show up at the server.
inline constexpr const char blockedPage[] = R"(
<p id="fetch">waiting</p><p id="file">waiting</p><p id="xhr">waiting</p><p id="img">waiting</p>
<img id="hostname" src="file:///etc/hostname">
<img id="png" src="%2" onload="document.getElementById('img').textContent='loaded'"
     onerror="document.getElementById('img').textContent='refused'">
<img src="%1img.png"><link rel="stylesheet" href="%1style.css"><script src="%1script.js"></script>
<iframe src="%1frame"></iframe><iframe src="%2"></iframe>
<a id="ping" href="#here" ping="%1ping">ping</a>
<form id="form" method="post" action="%1form" target="_blank"><input name="x" value="1"></form>
<script>
  function say(id, what) { document.getElementById(id).textContent = what }
  fetch("%1fetch", {mode: "no-cors"}).then(() => say("fetch", "reached"), () => say("fetch", "refused"))
  fetch("%2").then(() => say("file", "reached"), () => say("file", "refused"))
  const xhr = new XMLHttpRequest()
  xhr.onload = () => say("xhr", "reached"); xhr.onerror = () => say("xhr", "refused")
  xhr.open("GET", "%1xhr"); xhr.send()
  try { new WebSocket("%3/ws") } catch (e) {}
  try { new EventSource("%1events") } catch (e) {}
  navigator.sendBeacon("%1beacon", "secret")
  new Image().src = "%1pixel.gif"
  document.getElementById("ping").click()
  document.getElementById("form").submit()
  window.open("%1popup")
</script>)";

// The attempts start 50 ms apart. The last would bring a page with the same id but the text
// "replaced", so reading that id shows which page is there.
inline constexpr const char navigationPage[] = R"(
<p id="alive">alive</p><a id="link" href="%1link">link</a>
<script>setTimeout(() => { location = "https://example.org" }, 0)
setTimeout(() => { location.href = "%1location" }, 50)
setTimeout(() => { document.getElementById("link").click() }, 100)
setTimeout(() => { location = "data:text/html,<p id=alive>replaced</p>" }, 150)</script>)";

// The data channel gives the offer something to negotiate, and setLocalDescription starts the
// gathering of candidates.
inline constexpr const char webRtcPage[] = R"(
<p id="rtc">waiting</p>
<script>
  const pc = new RTCPeerConnection({iceServers: [{urls: "stun:127.0.0.1:%1"}]})
  pc.createDataChannel("x")
  pc.createOffer().then(offer => pc.setLocalDescription(offer))
    .then(() => { document.getElementById("rtc").textContent = "gathering" })
</script>)";

// viewModel is required, so it has to be passed among the initial properties when the item is
// created.
inline constexpr const char sheetHarness[] = R"(
import QtQuick
import Lumoret.Player
Item {
    required property var viewModel
    CodePreviewSheet { objectName: "sheet"; viewModel: parent.viewModel }
})";

} // namespace CodePreviewPages
