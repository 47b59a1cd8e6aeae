import QtQuick
import Brimwall
import Brimwall.Scene

// The global stats panel: Brimwall's figures across every server it protects. Made when
// first shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    id: globalStatsPanel
    objectName: "GLOBALSTATSPANEL"
    required property int gridColumns

    names: Statistics.labelsOn("GLOBALSTATSPANEL").concat(["OnPullRefresh"])
    visible: false      // the app shows one page at a time
    source: Qt.resolvedUrl("GlobalStatsPage.qml")
}
