import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall.Scene
import "components"

// The dashboard: title bar with the burger button, six pages behind an animated side menu,
// and a bottom bar with the last update.
Item {
    id: root
    anchors.fill: parent
    focus: true

    Theme { id: theme }

    // Decorative reading of the status label the app writes ("Online" / "Offline").
    readonly property string serverState: statusCard.value === "Online" ? "online"
                                        : statusCard.value === "Offline" ? "offline" : "unknown"
    readonly property color stateColor: serverState === "online" ? theme.accent
                                      : serverState === "offline" ? theme.danger : theme.textDim
    readonly property bool menuShown: menuLayer.state === "open"
    readonly property int gridColumns: width >= 600 ? 3 : 2

    Keys.onEscapePressed: if (menuShown) burgerButton.clicked()
    Keys.onBackPressed: if (menuShown) burgerButton.clicked()

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: theme.bgTop }
            GradientStop { position: 1.0; color: theme.bgBottom }
        }
    }

    // ---- reusable bits (own scope: inline components do not see this file's ids) ----
    component SectionLabel: Text {
        readonly property Theme th: Theme { }
        Layout.fillWidth: true
        Layout.topMargin: 8
        font.family: th.fontFamily
        font.pixelSize: 11
        font.bold: true
        font.letterSpacing: 1.6
        color: th.textDim
    }

    component StatusDot: Rectangle {
        id: dot
        property color tone: "#627A6A"
        implicitWidth: 10
        implicitHeight: 10
        radius: 5
        color: tone
        Rectangle {
            anchors.centerIn: parent
            width: 18; height: 18; radius: 9
            color: "transparent"
            border.width: 3
            border.color: Qt.rgba(dot.tone.r, dot.tone.g, dot.tone.b, 0.22)
        }
    }

    component MiniFigure: ColumnLayout {
        id: figure
        property string caption: ""
        property string value: ""
        readonly property Theme th: Theme { }
        Layout.fillWidth: true
        Layout.preferredWidth: 100
        spacing: 3
        Text {
            Layout.fillWidth: true
            text: figure.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 12
            font.family: figure.th.fontFamily
            font.pixelSize: 19
            font.bold: true
            color: figure.th.text
        }
        Text {
            Layout.fillWidth: true
            text: figure.caption
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: figure.th.fontFamily
            font.pixelSize: 11
            color: figure.th.textMuted
        }
    }

    // ---- title bar ----------------------------------------------------------------------
    Rectangle {
        id: topBar
        z: 3
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 60
        color: theme.bgTop

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: theme.stroke
        }

        AbstractButton {
            id: burgerButton
            property var clickHandlers: ["BurgerMenuClick", "OnClickBurgerHideOrShowPanel"]
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            implicitWidth: 44
            implicitHeight: 44
            focusPolicy: Qt.TabFocus
            Accessible.name: root.menuShown ? qsTr("Close menu") : qsTr("Open menu")

            background: Rectangle {
                radius: 12
                color: burgerButton.pressed ? theme.strokeStrong
                     : root.menuShown ? theme.surfaceRaised : "transparent"
                border.width: burgerButton.visualFocus ? 2 : 0
                border.color: theme.accentSoft
            }
            // Three bars that fold into a cross while the menu is open.
            contentItem: Item {
                id: bars
                readonly property bool open: root.menuShown
                readonly property color barColor: open ? theme.accent : theme.text
                Rectangle {
                    x: (bars.width - width) / 2
                    y: bars.height / 2 - 1 - (bars.open ? 0 : 6.5)
                    width: 20; height: 2; radius: 1
                    antialiasing: true
                    color: bars.barColor
                    rotation: bars.open ? 45 : 0
                    Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                }
                Rectangle {
                    x: (bars.width - width) / 2
                    y: bars.height / 2 - 1
                    width: bars.open ? 0 : 20; height: 2; radius: 1
                    color: bars.barColor
                    Behavior on width { NumberAnimation { duration: 150 } }
                }
                Rectangle {
                    x: (bars.width - width) / 2
                    y: bars.height / 2 - 1 + (bars.open ? 0 : 6.5)
                    width: 20; height: 2; radius: 1
                    antialiasing: true
                    color: bars.barColor
                    rotation: bars.open ? -45 : 0
                    Behavior on y { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                    Behavior on rotation { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }
                }
            }
        }

        ColumnLayout {
            anchors.left: burgerButton.right
            anchors.leftMargin: 10
            anchors.right: statusBadge.left
            anchors.rightMargin: 10
            anchors.verticalCenter: parent.verticalCenter
            spacing: 1
            Text {
                text: "BRIMWALL"
                font.family: theme.fontFamily
                font.pixelSize: 10
                font.bold: true
                font.letterSpacing: 2
                color: theme.accent
            }
            Text {
                id: headerText
                objectName: "Header"
                Layout.fillWidth: true
                text: "HOME"
                textFormat: Text.PlainText
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 13
                font.family: theme.fontFamily
                font.pixelSize: 17
                font.bold: true
                font.letterSpacing: 1
                color: theme.text
            }
        }

        Rectangle {
            id: statusBadge
            anchors.right: parent.right
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            width: badgeRow.implicitWidth + (root.width >= 350 ? 20 : 22)
            height: 30
            radius: 15
            color: Qt.rgba(root.stateColor.r, root.stateColor.g, root.stateColor.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(root.stateColor.r, root.stateColor.g, root.stateColor.b, 0.35)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 7
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8; height: 8; radius: 4
                    color: root.stateColor
                }
                Text {
                    visible: root.width >= 350      // a bare dot on the narrowest phones
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.serverState === "online" ? qsTr("Online")
                        : root.serverState === "offline" ? qsTr("Offline") : qsTr("Checking")
                    font.family: theme.fontFamily
                    font.pixelSize: 12
                    font.bold: true
                    color: root.serverState === "unknown" ? theme.textMuted : root.stateColor
                }
            }
        }
    }

    // ---- pages ----------------------------------------------------------------------
    Item {
        id: pages
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: bottomBar.top

        PanelPage {
            id: homePanel
            objectName: "HOMEPANEL"
            anchors.fill: parent

            Rectangle {
                id: hero
                Layout.fillWidth: true
                implicitHeight: heroColumn.implicitHeight + 40
                radius: 20
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "#143823" }
                    GradientStop { position: 1.0; color: "#0E1A13" }
                }
                border.width: 1
                border.color: "#2A5239"

                ColumnLayout {
                    id: heroColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 20
                    spacing: 16

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 16
                        ShieldLogo { size: 54; showHalo: false }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                text: qsTr("CONNECTED SERVER")
                                font.family: theme.fontFamily
                                font.pixelSize: 11
                                font.bold: true
                                font.letterSpacing: 1.4
                                color: theme.textMuted
                            }
                            Text {
                                id: serverIpText
                                objectName: "ServerIPText"
                                Layout.fillWidth: true
                                text: "\u2014"
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                fontSizeMode: Text.HorizontalFit
                                minimumPixelSize: 13
                                font.family: theme.monoFamily
                                font.pixelSize: 20
                                font.bold: true
                                color: theme.text
                            }
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: 52
                        radius: 14
                        color: "#66000000"
                        border.width: 1
                        border.color: Qt.rgba(root.stateColor.r, root.stateColor.g, root.stateColor.b, 0.3)
                        RowLayout {
                            anchors.fill: parent
                            anchors.leftMargin: 18
                            anchors.rightMargin: 14
                            spacing: 14
                            StatusDot { tone: root.stateColor }
                            Text {
                                Layout.fillWidth: true
                                text: root.serverState === "online" ? qsTr("Server online")
                                    : root.serverState === "offline" ? qsTr("Server offline")
                                    : qsTr("Checking server status\u2026")
                                elide: Text.ElideRight
                                font.family: theme.fontFamily
                                font.pixelSize: 15
                                font.bold: true
                                color: root.serverState === "unknown" ? theme.textMuted : theme.text
                            }
                            Icon {
                                name: "shield"
                                size: 20
                                color: theme.accent
                            }
                        }
                    }

                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: "#2A5239" }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        MiniFigure {
                            caption: qsTr("Players online")
                            value: root.serverState === "online" ? playersCard.value : "\u2014"
                        }
                        MiniFigure {
                            caption: qsTr("Blacklisted IPs")
                            value: servBlacklisted.value
                        }
                        MiniFigure {
                            caption: qsTr("Whitelisted IPs")
                            value: servWhitelisted.value
                        }
                    }
                }
            }

            SectionLabel { text: qsTr("YOUR DASHBOARD") }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: tipColumn.implicitHeight + 32
                radius: theme.radius
                color: theme.surface
                border.width: 1
                border.color: theme.stroke
                RowLayout {
                    id: tipColumn
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    spacing: 14
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        implicitWidth: 34
                        implicitHeight: 34
                        radius: 10
                        color: "#212EDB72"
                        Icon { anchors.centerIn: parent; name: "clock"; size: 19; color: theme.accent }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Live figures")
                            font.family: theme.fontFamily
                            font.pixelSize: 15
                            font.bold: true
                            color: theme.text
                        }
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Everything here refreshes every 5 seconds. Open the menu for the server's status, its protection, global statistics and the ranking.")
                            wrapMode: Text.WordWrap
                            font.family: theme.fontFamily
                            font.pixelSize: 13
                            lineHeight: 1.2
                            color: theme.textMuted
                        }
                    }
                }
            }
        }

        PanelPage {
            id: serverStatusPanel
            objectName: "SERVERSTATUSPANEL"
            anchors.fill: parent
            visible: false      // the app shows one page at a time
            intro: qsTr("Reachability of your server, as reported by the public status service.")

            StatCard {
                id: statusCard
                valueName: "ServerStatusText"
                caption: qsTr("Server status")
                detail: root.serverState === "online" ? qsTr("Your server answers the status service.")
                      : root.serverState === "offline" ? qsTr("The status service cannot reach your server.")
                      : qsTr("Waiting for the first check.")
                iconName: "power"
                accent: root.serverState === "offline" ? theme.danger : theme.accent
                valueColor: root.serverState === "unknown" ? theme.text : root.stateColor
                valueSize: 28
            }

            StatCard {
                id: playersCard
                valueName: "OnlinePlayersText"
                caption: qsTr("Players online / maximum")
                iconName: "users"
                // the offline sentence is quieter than a count
                valueSize: counts !== null ? 28 : 20
                valueColor: root.serverState === "offline" ? theme.textMuted : theme.text

                // "N / M" as a fill bar; hidden for any other text.
                readonly property var counts: {
                    const m = /^\s*(\d+)\s*\/\s*(\d+)\s*$/.exec(value)
                    return m && Number(m[2]) > 0 ? [Number(m[1]), Number(m[2])] : null
                }
                Rectangle {
                    visible: playersCard.counts !== null
                    Layout.fillWidth: true
                    Layout.topMargin: 12
                    implicitHeight: 8
                    radius: 4
                    color: theme.surfaceSunken
                    border.width: 1
                    border.color: theme.stroke
                    Rectangle {
                        height: parent.height
                        radius: 4
                        width: playersCard.counts
                               ? Math.max(height, parent.width * Math.min(1, playersCard.counts[0] / playersCard.counts[1]))
                               : 0
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: theme.accentDeep }
                            GradientStop { position: 1.0; color: theme.accent }
                        }
                        Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.OutCubic } }
                    }
                }
            }

            StatCard {
                id: versionCard
                valueName: "BungeeVersionText"
                caption: qsTr("Proxy version")
                detail: qsTr("The software your server's proxy reports.")
                iconName: "tag"
                valueSize: 17
                valueColor: root.serverState === "offline" ? theme.textMuted : theme.text
                wrapValue: true
            }
        }

        PanelPage {
            id: antibotPanel
            objectName: "ANTIBOTSTATUSPANEL"
            anchors.fill: parent
            visible: false      // the app shows one page at a time
            intro: qsTr("How Brimwall is protecting this server right now.")

            GridLayout {
                Layout.fillWidth: true
                columns: root.gridColumns
                columnSpacing: theme.gap
                rowSpacing: theme.gap

                StatCard {
                    id: servBlacklisted
                    valueName: "servblacklistedips"
                    caption: qsTr("Blacklisted IPs")
                    detail: qsTr("Blocked on this server")
                    iconName: "ban"
                    accent: theme.danger
                }
                StatCard {
                    id: servWhitelisted
                    valueName: "servwhitelistedips"
                    caption: qsTr("Whitelisted IPs")
                    detail: qsTr("Allowed on this server")
                    iconName: "check"
                }
                StatCard {
                    valueName: "servlicencecode"
                    Layout.columnSpan: root.gridColumns
                    caption: qsTr("Licence code")
                    detail: qsTr("The Brimwall licence this server runs under.")
                    iconName: "key"
                    accent: theme.warning
                    mono: true
                    valueSize: 18
                    wrapValue: true
                }
            }
        }

        PanelPage {
            id: attackLogsPanel
            objectName: "ATTACKLOGSPANEL"
            anchors.fill: parent
            visible: false      // the app shows one page at a time

            ColumnLayout {
                Layout.fillWidth: true
                Layout.topMargin: Math.max(24, (pages.height - implicitHeight) / 2 - 40)
                spacing: 0

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 112
                    implicitHeight: 112
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "#0F2EDB72"
                        border.width: 1
                        border.color: "#262EDB72"
                    }
                    Rectangle {
                        anchors.centerIn: parent
                        width: 76; height: 76; radius: 38
                        color: "#1A2EDB72"
                        Icon { anchors.centerIn: parent; name: "logs"; size: 36; color: theme.accent }
                    }
                }
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 22
                    text: qsTr("No attack logs yet")
                    font.family: theme.fontFamily
                    font.pixelSize: 20
                    font.bold: true
                    color: theme.text
                }
                Text {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    Layout.leftMargin: 16
                    Layout.rightMargin: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: qsTr("When Brimwall blocks a bot attack on your server, it will show up here with its time and size. All quiet so far.")
                    font.family: theme.fontFamily
                    font.pixelSize: 14
                    lineHeight: 1.25
                    color: theme.textMuted
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.topMargin: 20
                    implicitWidth: chipRow.implicitWidth + 28
                    implicitHeight: 34
                    radius: 17
                    color: theme.surface
                    border.width: 1
                    border.color: theme.stroke
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 8
                        Icon { anchors.verticalCenter: parent.verticalCenter; name: "shield"; size: 15; color: theme.accent }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTr("Protection figures: Antibot Status")
                            font.family: theme.fontFamily
                            font.pixelSize: 12
                            color: theme.textMuted
                        }
                    }
                }
            }
        }

        PanelPage {
            id: globalStatsPanel
            objectName: "GLOBALSTATSPANEL"
            anchors.fill: parent
            visible: false      // the app shows one page at a time
            intro: qsTr("Brimwall across every server it protects.")

            GridLayout {
                Layout.fillWidth: true
                columns: root.gridColumns
                columnSpacing: theme.gap
                rowSpacing: theme.gap

                StatCard {
                    valueName: "globalblacklistedips"
                    caption: qsTr("Blacklisted IPs")
                    detail: qsTr("On all Brimwall servers")
                    iconName: "ban"
                    accent: theme.danger
                }
                StatCard {
                    valueName: "globalwhitelistedips"
                    caption: qsTr("Whitelisted IPs")
                    detail: qsTr("On all Brimwall servers")
                    iconName: "check"
                }
                StatCard {
                    valueName: "serversusingbrimwall"
                    Layout.columnSpan: root.gridColumns === 3 ? 1 : 2
                    caption: qsTr("Servers using Brimwall")
                    detail: qsTr("Game servers protected right now")
                    iconName: "server"
                    valueSize: 30
                }
            }
        }

        PanelPage {
            id: rankingPanel
            objectName: "RANKINGPANEL"
            anchors.fill: parent
            visible: false      // the app shows one page at a time
            intro: qsTr("The largest lists kept by any single Brimwall server.")

            StatCard {
                valueName: "topblacklistsize"
                caption: qsTr("Top blacklist size")
                detail: qsTr("Most IPs blocked by one server")
                iconName: "trophy"
                accent: theme.warning
                badge: "#1"
                valueSize: 32
            }
            StatCard {
                valueName: "topwhitelistsize"
                caption: qsTr("Top whitelist size")
                detail: qsTr("Most IPs allowed by one server")
                iconName: "star"
                badge: "#1"
                valueSize: 32
            }
        }
    }

    // ---- bottom bar ---------------------------------------------------------------------
    Rectangle {
        id: bottomBar
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 38
        color: theme.bgBottom
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: 1
            color: theme.stroke
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            spacing: 8
            Rectangle {
                implicitWidth: 7; implicitHeight: 7; radius: 3.5
                color: root.stateColor
            }
            Text {
                id: downBar
                objectName: "ServerIPDownBar"
                Layout.fillWidth: true
                text: qsTr("Waiting for the first update\u2026")
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.family: theme.fontFamily
                font.pixelSize: 12
                color: theme.textMuted
            }
        }
    }

    // ---- side menu --------------------------------------------------------------------
    // States "open" / "closed" are flipped by BurgerMenuAnim; `reveal` drives the drawer
    // and the scrim together, so closing an already closed menu changes nothing.
    Item {
        id: menuLayer
        property real reveal: 0
        z: 2
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: topBar.bottom
        anchors.bottom: parent.bottom
        visible: reveal > 0.001

        state: "closed"
        states: [
            State { name: "open"; PropertyChanges { target: menuLayer; reveal: 1 } },
            State { name: "closed"; PropertyChanges { target: menuLayer; reveal: 0 } }
        ]
        transitions: [
            Transition { to: "open"; NumberAnimation { property: "reveal"; duration: 280; easing.type: Easing.OutCubic } },
            Transition { to: "closed"; NumberAnimation { property: "reveal"; duration: 220; easing.type: Easing.InOutCubic } }
        ]

        // Tapping beside the drawer closes it, through the same handler as the burger.
        AbstractButton {
            id: scrim
            property var clickHandlers: ["BurgerMenuClick"]
            anchors.fill: parent
            enabled: root.menuShown
            focusPolicy: Qt.NoFocus
            Accessible.name: qsTr("Close menu")
            background: Rectangle { color: "#000000"; opacity: 0.62 * menuLayer.reveal }
        }

        Rectangle {
            id: drawer
            width: Math.min(parent.width * 0.84, 320)
            height: parent.height
            x: -width * (1 - menuLayer.reveal)
            color: theme.surface

            // soft edge shadow
            Rectangle {
                anchors.left: parent.right
                width: 18
                height: parent.height
                opacity: menuLayer.reveal
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "#66000000" }
                    GradientStop { position: 1.0; color: "#00000000" }
                }
            }
            Rectangle {
                anchors.right: parent.right
                width: 1
                height: parent.height
                color: theme.stroke
            }
            // swallow taps on the drawer background
            MouseArea { anchors.fill: parent }

            Flickable {
                id: drawerFlick
                anchors.fill: parent
                contentWidth: width
                contentHeight: drawerColumn.implicitHeight + 32
                boundsBehavior: Flickable.StopAtBounds
                clip: true

                ColumnLayout {
                    id: drawerColumn
                    x: 16
                    y: 18
                    width: drawerFlick.width - 32
                    spacing: 8

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.bottomMargin: 10
                        spacing: 12
                        ShieldLogo { size: 36; showHalo: false }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                text: "Brimwall"
                                font.family: theme.fontFamily
                                font.pixelSize: 18
                                font.bold: true
                                color: theme.text
                            }
                            Text {
                                Layout.fillWidth: true
                                text: serverIpText.text
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                font.family: theme.monoFamily
                                font.pixelSize: 12
                                color: theme.textMuted
                            }
                        }
                    }

                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: theme.stroke }

                    SectionLabel { Layout.bottomMargin: 2; text: qsTr("DASHBOARD") }

                    MenuButton {
                        id: homeButton
                        property var clickHandlers: ["OnClickHomeButton", "OnClickAnyButton"]
                        Layout.fillWidth: true
                        order: 0
                        imageName: "HomeButtonImage"
                        iconName: "home"
                        label: qsTr("Home")
                        tint: "#DA004D00"
                    }
                    MenuButton {
                        id: serverStatusButton
                        property var clickHandlers: ["OnClickServerStatusButton", "OnClickAnyButton"]
                        Layout.fillWidth: true
                        order: 1
                        imageName: "ServerStatusButtonImage"
                        iconName: "server"
                        label: qsTr("Server Status")
                    }
                    MenuButton {
                        id: antiBotStatusButton
                        property var clickHandlers: ["OnClickAntiBotStatusButton", "OnClickAnyButton"]
                        Layout.fillWidth: true
                        order: 2
                        imageName: "AntiBotStatusButtonImage"
                        iconName: "shield"
                        label: qsTr("Antibot Status")
                    }
                    MenuButton {
                        id: attackLogsButton
                        property var clickHandlers: ["OnClickAttackLogsButton", "OnClickAnyButton"]
                        Layout.fillWidth: true
                        order: 3
                        imageName: "AttackLogsButtonImage"
                        iconName: "logs"
                        label: qsTr("Attack Logs")
                    }
                    MenuButton {
                        id: globalStatsButton
                        property var clickHandlers: ["OnClickGlobalStatsButton", "OnClickAnyButton"]
                        Layout.fillWidth: true
                        order: 4
                        imageName: "GlobalStatsButtonImage"
                        iconName: "globe"
                        label: qsTr("Global Stats")
                    }
                    MenuButton {
                        id: rankingButton
                        property var clickHandlers: ["OnClickRankingButton", "OnClickAnyButton"]
                        Layout.fillWidth: true
                        order: 5
                        imageName: "RankingButtonImage"
                        iconName: "trophy"
                        label: qsTr("Ranking")
                    }

                    Text {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        text: qsTr("Figures refresh every 5 seconds.")
                        wrapMode: Text.WordWrap
                        font.family: theme.fontFamily
                        font.pixelSize: 12
                        color: theme.textDim
                        opacity: menuLayer.reveal
                    }
                }
            }
        }
    }

    // ---- animation controllers --------------------------------------------------------
    AnimationController {
        objectName: "BurgerMenuAnim"
        target: menuLayer
        stateForTrigger: ({ "buttonburgermenu_startanim": "open", "buttonburgermenu_exitanim": "closed" })
    }
    AnimationController {
        objectName: "HomeButtonAnim"
        target: homeButton
        stateForTrigger: ({ "buttonhome_startanim": "shown", "buttonhome_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "ServerStatusButtonAnim"
        target: serverStatusButton
        stateForTrigger: ({ "buttonserverstatus_startanim": "shown", "buttonserverstatus_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "AntiBotStatusButtonAnim"
        target: antiBotStatusButton
        stateForTrigger: ({ "buttonantibotstatus_startanim": "shown", "buttonantibotstatus_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "AttacksLogsButtonAnim"
        target: attackLogsButton
        stateForTrigger: ({ "buttonattackslogs_startanim": "shown", "buttonattackslogs_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "GlobalStatsButtonAnim"
        target: globalStatsButton
        stateForTrigger: ({ "ButtonGlobalStats_startanim": "shown", "ButtonGlobalStats_exitanim": "hidden" })
    }
    AnimationController {
        objectName: "RankingButtonAnim"
        target: rankingButton
        stateForTrigger: ({ "ButtonRanking_startanim": "shown", "ButtonRanking_exitanim": "hidden" })
    }
}
