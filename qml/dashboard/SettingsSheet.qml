import QtQuick
import Brimwall
import Brimwall.Scene

// The alert settings: which changes of the server raise a notification. Each switch shows
// what the settings store holds, as the app sets it. Made when first opened (DeferredPart),
// from a file of its own, so that the sheet's types cost the dashboard's start nothing.
DeferredPart {
    id: settingsSheet
    objectName: "AlertSettingsPanel"
    names: ["OfflineAlertsState", "OnlineAlertsState", "AttackAlertsState", "OnClickToggleOfflineAlerts",
        "OnClickToggleOnlineAlerts", "OnClickToggleAttackAlerts", "OnClickCloseAlertSettings"]
    anchors.fill: parent
    visible: false
    z: 10
    source: Qt.resolvedUrl("SettingsSheetContent.qml")

    // For Back and Escape: the cross's own press.
    function requestClose() { (settingsSheet.item as BottomSheet)?.requestClose() }
}
