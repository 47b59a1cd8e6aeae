import QtQuick
import Brimwall.Scene

// The attack logs panel: the attacks seen on this server, newest first with the ongoing one
// on top; until there is one, it says what will show up here. Made when first shown; until
// then the app's writes wait for it (DeferredPart).
DeferredPart {
    objectName: "ATTACKLOGSPANEL"
    names: ["AttackList", "OnPullRefresh"]
    visible: false      // the app shows one page at a time
    source: Qt.resolvedUrl("AttackLogsPage.qml")
}
