import QtQuick
import Brimwall.Scene

// Connection screen: server address and Brimwall password, with help sheets and the
// floating logo. The screen itself (connect/ConnectPage.qml) is made when it is first
// shown: a returning operator's connection screen asks for the dashboard as it is
// created and is never shown, so never made; what its components write meanwhile waits
// for it (DeferredPart).
Item {
    id: root
    anchors.fill: parent
    focus: true

    Keys.onEscapePressed: {
        if (ipportPanel.visible) ipportPanel.requestClose()
        else if (passwordPanel.visible) passwordPanel.requestClose()
    }

    DeferredPart {
        objectName: "ConnectPage"
        names: ["ipinput", "input", "StatusText", "CheckState", "LogoAnimator", "OnClickIpPortHelp",
            "OnClickPasswordHelp", "OnClickRedeem", "RecentServerList", "OnClickRecentServer",
            "OnClickRemoveRecentServer"]
        anchors.fill: parent
        source: Qt.resolvedUrl("connect/ConnectPage.qml")
    }

    // ---- help sheets ------------------------------------------------------------------
    AddressHelpSheet { id: ipportPanel }
    PasswordHelpSheet { id: passwordPanel }
}
