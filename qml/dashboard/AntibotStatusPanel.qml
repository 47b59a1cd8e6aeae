import QtQuick
import Brimwall
import Brimwall.Scene

// The antibot status panel: what Brimwall blocks and allows on this server, and its licence.
// Made when first shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    id: antibotPanel
    objectName: "ANTIBOTSTATUSPANEL"
    required property int gridColumns
    required property bool stale
    // As written by the app; the home panel repeats them.
    readonly property string blacklisted: antibotPanel.values.servblacklistedips ?? "\u2014"
    readonly property string whitelisted: antibotPanel.values.servwhitelistedips ?? "\u2014"

    names: Statistics.labelsOn("ANTIBOTSTATUSPANEL").concat(["BlacklistChart", "OnPullRefresh", "OnClickRange1h",
        "OnClickRange24h", "OnClickRange7d", "OnClickRange30d"])
    visible: false      // the app shows one page at a time
    source: Qt.resolvedUrl("AntibotStatusPage.qml")
}
