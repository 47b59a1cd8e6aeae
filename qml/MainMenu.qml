import QtQuick

// The dashboard: title bar with the burger button, six panels behind an animated side menu,
// a bottom bar with the last update, and the sheets of the alert settings and of the
// disconnect question. What several parts show lives here, as properties of the scene
// handed down to each part.
Item {
    id: root
    anchors.fill: parent
    focus: true

    // "unknown" until the first status reply, then "online" or "offline", as the app sets
    // it beside the status text (ServerState).
    readonly property string serverState: serverStateView.state
    // How far the figures can be trusted, as the app sets it (FreshnessState): "unknown"
    // until the first status answer, then "fresh" or "offline" as the server is, "noAnswer"
    // when the services did not answer, "noNetwork" or "signIn" while the phone itself is
    // cut off, "checking" when it is back and the first refresh has not told yet. Every
    // part that shows the server's state follows it, so that they all say the same.
    readonly property string freshness: freshnessView.state
    // The figures on show are not current; the server's last known state is then `knownState`.
    readonly property bool stale: freshness === "noAnswer" || freshness === "noNetwork" || freshness === "signIn"
                                  || freshness === "checking"
    // As the app writes it (FreshnessKnown): "Online at 18:34:32", or empty.
    readonly property string knownState: homePanel.knownState
    readonly property color stateColor: freshness === "fresh" ? Theme.accent
                                      : freshness === "offline" ? Theme.danger : Theme.textDim
    // The phone's own states are neutral: they say nothing of the server.
    readonly property color freshnessColor: freshness === "fresh" ? Theme.accent
                                          : freshness === "noAnswer" ? Theme.warning
                                          : freshness === "offline" ? Theme.danger
                                          : freshness === "unknown" ? Theme.textDim : Theme.textMuted
    readonly property bool menuShown: sideMenu.state === "open"
    readonly property int gridColumns: width >= 600 ? 3 : 2
    // Figures one panel shows and another repeats.
    readonly property string serverAddress: homePanel.serverAddress
    readonly property string players: serverStatusPanel.players
    readonly property string blacklisted: antibotPanel.blacklisted
    readonly property string whitelisted: antibotPanel.whitelisted

    // Back and Escape close what is on top: a sheet (by its own close button), else the
    // side menu (by the burger's press, so the menu's component follows); with nothing
    // open the key is left to the platform (on a phone, Back then leaves the app).
    function closeTopmost() {
        if (settingsSheet.visible)
            settingsSheet.requestClose()
        else if (disconnectSheet.visible)
            disconnectSheet.requestClose()
        else if (root.menuShown)
            topBar.toggleMenu()
        else
            return false
        return true
    }
    // The keys reach the scene only with the focus, which the previous scene still holds
    // while this one is made (under a hidden item): taken once the scene is on show.
    onVisibleChanged: if (visible) forceActiveFocus()
    Keys.onEscapePressed: (event) => { event.accepted = root.closeTopmost() }
    Keys.onBackPressed: (event) => { event.accepted = root.closeTopmost() }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.bgTop }
            GradientStop { position: 1.0; color: Theme.bgBottom }
        }
    }

    StateGroup {
        id: freshnessView
        objectName: "FreshnessState"
        state: "unknown"
        states: [
            State { name: "unknown" },
            State { name: "fresh" },
            State { name: "offline" },
            State { name: "noAnswer" },
            State { name: "noNetwork" },
            State { name: "signIn" },
            State { name: "checking" }
        ]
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
        freshness: root.freshness
        freshnessColor: root.freshnessColor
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
            freshness: root.freshness
            stale: root.stale
            stateColor: root.stateColor
            players: root.players
            blacklisted: root.blacklisted
            whitelisted: root.whitelisted
        }
        ServerStatusPanel {
            id: serverStatusPanel
            anchors.fill: parent
            serverState: root.serverState
            freshness: root.freshness
            stale: root.stale
            knownState: root.knownState
            stateColor: root.stateColor
        }
        AntibotStatusPanel {
            id: antibotPanel
            anchors.fill: parent
            gridColumns: root.gridColumns
            stale: root.stale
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
        freshness: root.freshness
        freshnessColor: root.freshnessColor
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

    SettingsSheet {
        id: settingsSheet
    }
    DisconnectSheet {
        id: disconnectSheet
        serverAddress: root.serverAddress
    }
}
