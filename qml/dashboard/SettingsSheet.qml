import QtQuick
import QtQuick.Layouts
import Brimwall
import Brimwall.Scene

// The alert settings: which changes of the server raise a notification. Each switch shows
// what the settings store holds, as the app sets it. Made when first opened (DeferredPart).
DeferredPart {
    id: settingsSheet
    objectName: "AlertSettingsPanel"
    names: ["OfflineAlertsState", "OnlineAlertsState", "AttackAlertsState", "OnClickToggleOfflineAlerts",
        "OnClickToggleOnlineAlerts", "OnClickToggleAttackAlerts", "OnClickCloseAlertSettings"]
    anchors.fill: parent
    visible: false
    z: 10

    // For Back and Escape: the cross's own press.
    function requestClose() { (settingsSheet.item as BottomSheet)?.requestClose() }

    BottomSheet {
        title: qsTr("Alerts")
        iconName: "bell"
        closeHandlers: ["OnClickCloseAlertSettings"]

        Text {
            Layout.fillWidth: true
            Layout.bottomMargin: 4
            text: qsTr("Which changes of this server raise a notification on this phone.")
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 13
            color: Theme.textMuted
        }
        AlertSwitch {
            objectName: "OfflineAlertsState"
            clickHandlers: ["OnClickToggleOfflineAlerts"]
            Layout.fillWidth: true
            label: qsTr("Server goes offline")
            detail: qsTr("The status service finds it down.")
        }
        AlertSwitch {
            objectName: "OnlineAlertsState"
            clickHandlers: ["OnClickToggleOnlineAlerts"]
            Layout.fillWidth: true
            label: qsTr("Server comes back online")
            detail: qsTr("After it was found offline.")
        }
        AlertSwitch {
            objectName: "AttackAlertsState"
            clickHandlers: ["OnClickToggleAttackAlerts"]
            Layout.fillWidth: true
            label: qsTr("An attack starts")
            detail: qsTr("Blacklisted IPs surge.")
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 4
            text: qsTr("A refresh that gets no answer raises no alert: the header says \u201cNo answer\u201d instead.")
            wrapMode: Text.WordWrap
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textDim
        }
    }
}
