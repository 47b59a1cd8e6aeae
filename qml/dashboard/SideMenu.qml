import QtQuick
import Brimwall
import Brimwall.Scene

// The side menu. Its states "open" / "closed" are flipped by BurgerMenuAnim; `reveal`
// drives the drawer and the scrim together, so closing an already closed menu changes
// nothing. The drawer with its buttons and their controllers (SideMenuDrawer) is made the
// first time the state turns "open", inside the burger's own trigger, so it exists before
// the buttons' triggers that follow and they slide in as on any later opening. The menu
// still shows only once `reveal` moves: until the opening's first frame a touch reaches
// what lies beneath, not the scrim. Triggers and tints written before the drawer is made
// wait for it (DeferredPart).
Item {
    id: menuLayer
    required property string serverAddress
    property real reveal: 0

    visible: reveal > 0.001

    state: "closed"
    onStateChanged: if (menuLayer.state === "open") drawerPart.make()
    states: [
        State { name: "open"; PropertyChanges { target: menuLayer; reveal: 1 } },
        State { name: "closed"; PropertyChanges { target: menuLayer; reveal: 0 } }
    ]
    transitions: [
        Transition { to: "open"; NumberAnimation { property: "reveal"; duration: 280; easing.type: Easing.OutCubic } },
        Transition { to: "closed"; NumberAnimation { property: "reveal"; duration: 220; easing.type: Easing.InOutCubic } }
    ]

    DeferredPart {
        id: drawerPart
        objectName: "SideMenuDrawer"
        readonly property string serverAddress: menuLayer.serverAddress
        readonly property real reveal: menuLayer.reveal
        readonly property bool open: menuLayer.state === "open"
        names: ["HomeButtonImage", "ServerStatusButtonImage", "AntiBotStatusButtonImage", "AttackLogsButtonImage",
            "GlobalStatsButtonImage", "RankingButtonImage",
            "HomeButtonAnim", "ServerStatusButtonAnim", "AntiBotStatusButtonAnim", "AttacksLogsButtonAnim",
            "GlobalStatsButtonAnim", "RankingButtonAnim",
            "OnClickHomeButton", "OnClickServerStatusButton", "OnClickAntiBotStatusButton", "OnClickAttackLogsButton",
            "OnClickGlobalStatsButton", "OnClickRankingButton", "OnClickAnyButton", "BurgerMenuClick",
            "OnClickOpenAlertSettings", "OnClickDisconnect"]
        anchors.fill: parent
        source: Qt.resolvedUrl("SideMenuDrawer.qml")
    }

    AnimationController {
        objectName: "BurgerMenuAnim"
        target: menuLayer
        stateForTrigger: ({ "buttonburgermenu_startanim": "open", "buttonburgermenu_exitanim": "closed" })
    }
}
