import QtQuick

// The dashboard: title bar with the burger button, six panels behind an animated side menu,
// and a bottom bar with the last update. What several parts show lives here, as properties
// of the scene handed down to each part.
Item {
    id: root
    anchors.fill: parent
    focus: true

    // "unknown" until the first status reply, then "online" or "offline", as the app sets
    // it beside the status text (ServerState).
    readonly property string serverState: serverStateView.state
    readonly property color stateColor: serverState === "online" ? Theme.accent
                                      : serverState === "offline" ? Theme.danger : Theme.textDim
    readonly property bool menuShown: sideMenu.state === "open"
    readonly property int gridColumns: width >= 600 ? 3 : 2
    // Figures one panel shows and another repeats.
    readonly property string serverAddress: homePanel.serverAddress
    readonly property string players: serverStatusPanel.players
    readonly property string blacklisted: antibotPanel.blacklisted
    readonly property string whitelisted: antibotPanel.whitelisted

    Keys.onEscapePressed: if (menuShown) topBar.toggleMenu()
    Keys.onBackPressed: if (menuShown) topBar.toggleMenu()

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.bgTop }
            GradientStop { position: 1.0; color: Theme.bgBottom }
        }
    }

    StateGroup {
        id: serverStateView
        objectName: "ServerState"
        state: "unknown"
        states: [
            State { name: "unknown" },
            State { name: "online" },
            State { name: "offline" }
        ]
    }

    TopBar {
        id: topBar
        z: 3
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        serverState: root.serverState
        stateColor: root.stateColor
        menuShown: root.menuShown
    }

    // One panel shows at a time: the app sets their `visible`.
    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: bottomBar.top

        HomePanel {
            id: homePanel
            anchors.fill: parent
            serverState: root.serverState
            stateColor: root.stateColor
            players: root.players
            blacklisted: root.blacklisted
            whitelisted: root.whitelisted
        }
        ServerStatusPanel {
            id: serverStatusPanel
            anchors.fill: parent
            serverState: root.serverState
            stateColor: root.stateColor
        }
        AntibotStatusPanel {
            id: antibotPanel
            anchors.fill: parent
            gridColumns: root.gridColumns
        }
        AttackLogsPanel {
            anchors.fill: parent
        }
        GlobalStatsPanel {
            anchors.fill: parent
            gridColumns: root.gridColumns
        }
        RankingPanel {
            anchors.fill: parent
        }
    }

    BottomBar {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        stateColor: root.stateColor
    }

    SideMenu {
        id: sideMenu
        z: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        serverAddress: root.serverAddress
    }
    Gestures { anchors.fill: parent; z: 1; menuShown: root.menuShown; menuReveal: sideMenu.reveal; topInset: topBar.height }
}
