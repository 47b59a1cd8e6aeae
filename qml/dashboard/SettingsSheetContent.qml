import QtQuick
import QtQuick.Layouts
import Brimwall

// The alert settings sheet's content (SettingsSheet): an introduction, a switch for each
// alert and what raises none.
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
