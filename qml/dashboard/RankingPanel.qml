import QtQuick
import Brimwall.Scene

// The ranking panel: the largest lists any single Brimwall server keeps. Made when first
// shown; until then the app's writes wait for it (DeferredPart).
DeferredPart {
    objectName: "RANKINGPANEL"
    names: ["topblacklistsize", "topwhitelistsize", "OnPullRefresh"]
    visible: false      // the app shows one page at a time
    source: Qt.resolvedUrl("RankingPage.qml")
}
