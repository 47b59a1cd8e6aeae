import QtQuick
import Brimwall
import Brimwall.Scene

// The ranking panel: the largest lists any single Brimwall server keeps. Made when first
// shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    objectName: "RANKINGPANEL"
    names: Statistics.labelsOn("RANKINGPANEL").concat(["OnPullRefresh"])
    visible: false      // the app shows one page at a time
    source: Qt.resolvedUrl("RankingPage.qml")
}
