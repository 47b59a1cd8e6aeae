import QtQuick
import Brimwall.Scene

// The server status panel: reachability, players and proxy version, as the app writes them.
// Made when first shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    id: serverStatusPanel
    objectName: "SERVERSTATUSPANEL"
    required property string serverState
    required property string freshness
    required property bool stale
    required property string knownState
    required property color stateColor
    // The players label as written ("N / M" while online); the home panel repeats it.
    readonly property string players: serverStatusPanel.values.OnlinePlayersText ?? "\u2014"

    names: ["ServerStatusText", "OnlinePlayersText", "PlayersChart", "BungeeVersionText", "OnPullRefresh",
        "OnClickRange1h", "OnClickRange24h", "OnClickRange7d", "OnClickRange30d"]
    visible: false      // the app shows one page at a time
    source: Qt.resolvedUrl("ServerStatusPage.qml")
}
