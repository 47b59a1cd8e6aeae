import QtQuick
import Brimwall

// The home panel: the connected server, its state and its main figures at a glance. In the
// dashboard's first frame, so stacked by hand rather than by layouts, whose plugin would
// cost the start-up: as a layout snaps them, each part's cell a whole number of pixels
// (heights rounded up), each part centred in its cell on a whole pixel, a part that does
// not fill its cell at its own implicit size.
PanelPage {
    id: homePanel
    objectName: "HOMEPANEL"
    required property string serverState
    required property string freshness
    required property bool stale
    required property color stateColor
    // Shown here, written to the other panels' labels.
    required property string players
    required property string blacklisted
    required property string whitelisted
    // The address the app writes here (ServerIPText); the side menu repeats it.
    readonly property string serverAddress: serverIpText.text
    // The server's last known state while the figures are not current (FreshnessKnown),
    // written here and repeated by the Server Status panel.
    readonly property string knownState: knownStateText.text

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

    // A figure over its caption, in a third of the row.
    component MiniFigure: Item {
        id: figure
        property string caption: ""
        property string value: ""
        property bool muted: false
        implicitHeight: captionText.y + captionText.height
        Text {
            id: valueText
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: figure.value
            textFormat: Text.PlainText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10 // nine digits in a third of a 320 px screen
            font.family: Theme.fontFamily
            font.pixelSize: 19
            font.bold: true
            color: figure.muted ? Theme.textMuted : Theme.text
        }
        Text {
            id: captionText
            y: valueText.height + 3
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: figure.caption
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.textMuted
        }
    }

    Rectangle {
        width: parent.width
        height: hero.implicitHeight + 40
        radius: 20
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#143823" }
            GradientStop { position: 1.0; color: "#0E1A13" }
        }
        border.width: 1
        border.color: "#2A5239"

        // 16 px apart: the server, its state, a rule, the figures and the players' line.
        Item {
            id: hero
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20 }
            implicitHeight: sparkline.y + sparkline.height

            Item {
                id: serverRow
                width: parent.width
                height: Math.max(logo.height, serverColumn.height)
                ShieldLogo {
                    id: logo
                    y: Math.round((parent.height - height) / 2)
                    width: Math.ceil(implicitWidth); height: Math.ceil(implicitHeight)
                    size: 54
                    showHalo: false
                }
                Item {
                    id: serverColumn
                    x: logo.width + 16
                    y: Math.round((parent.height - height) / 2)
                    width: parent.width - x
                    height: serverIpText.y + serverIpText.height
                    Text {
                        id: serverCaption
                        width: Math.ceil(implicitWidth); height: Math.ceil(implicitHeight)
                        text: qsTr("CONNECTED SERVER")
                        font.family: Theme.fontFamily
                        font.pixelSize: 11
                        font.bold: true
                        font.letterSpacing: 1.4
                        color: Theme.textMuted
                    }
                    Text {
                        id: serverIpText
                        objectName: "ServerIPText"
                        y: serverCaption.height + 4
                        width: parent.width
                        height: Math.ceil(implicitHeight)
                        text: "\u2014"
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        fontSizeMode: Text.HorizontalFit
                        minimumPixelSize: 13
                        font.family: Theme.monoFamily
                        font.pixelSize: 20
                        font.bold: true
                        color: Theme.text
                    }
                }
            }

            Rectangle {
                id: stateBox
                y: serverRow.height + 16
                width: parent.width
                height: 52
                radius: 14
                color: "#66000000"
                border.width: 1
                border.color: Qt.rgba(homePanel.stateColor.r, homePanel.stateColor.g, homePanel.stateColor.b, 0.3)
                // Between 18 px on the left and 14 on the right, 14 px apart.
                Item {
                    anchors.fill: parent
                    anchors.leftMargin: 18
                    anchors.rightMargin: 14
                    StatusDot {
                        id: stateDot
                        y: Math.round((parent.height - height) / 2)
                        tone: homePanel.stateColor
                    }
                    // The state as the header's pill has it; while the figures are not
                    // current, the last known state with its time, in the muted style.
                    Text {
                        x: stateDot.width + 14
                        y: Math.round((parent.height - height) / 2)
                        width: stateIcon.x - 14 - x
                        height: Math.ceil(implicitHeight)
                        visible: !knownStateText.visible
                        text: homePanel.freshness === "fresh" ? qsTr("Server online")
                            : homePanel.freshness === "offline" ? qsTr("Server offline")
                            : homePanel.stale ? qsTr("Server state not known yet")
                            : qsTr("Checking server status\u2026")
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: homePanel.freshness === "fresh" || homePanel.freshness === "offline" ? Theme.text
                                                                                                      : Theme.textMuted
                    }
                    Text {
                        id: knownStateText
                        objectName: "FreshnessKnown"
                        x: stateDot.width + 14
                        y: Math.round((parent.height - height) / 2)
                        width: stateIcon.x - 14 - x
                        height: Math.ceil(implicitHeight)
                        visible: homePanel.stale && text !== ""
                        text: ""
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.textMuted
                    }
                    Icon {
                        id: stateIcon
                        x: parent.width - width
                        y: Math.round((parent.height - height) / 2)
                        name: "shield"
                        size: 20
                        color: homePanel.stale ? Theme.textDim : Theme.accent
                    }
                }
            }

            Rectangle {
                id: rule
                y: stateBox.y + stateBox.height + 16
                width: parent.width
                height: 1
                color: "#2A5239"
            }

            // Three equal thirds, 12 px apart, each edge on a whole pixel.
            Item {
                id: figures
                readonly property real third: (width - 24) / 3
                y: rule.y + rule.height + 16
                width: parent.width
                height: Math.max(players.implicitHeight, blacklistedFigure.implicitHeight, whitelistedFigure.implicitHeight)
                MiniFigure {
                    id: players
                    y: Math.round((parent.height - height) / 2)
                    width: Math.round(figures.third)
                    caption: qsTr("Players online")
                    value: homePanel.serverState === "online" ? homePanel.players : "\u2014"
                    muted: homePanel.stale
                }
                MiniFigure {
                    id: blacklistedFigure
                    x: Math.round(figures.third + 12)
                    y: Math.round((parent.height - height) / 2)
                    width: Math.round(2 * figures.third + 12) - x
                    caption: qsTr("Blacklisted IPs")
                    value: homePanel.blacklisted
                    muted: homePanel.stale
                }
                MiniFigure {
                    id: whitelistedFigure
                    x: Math.round(2 * figures.third + 24)
                    y: Math.round((parent.height - height) / 2)
                    width: parent.width - x
                    caption: qsTr("Whitelisted IPs")
                    value: homePanel.whitelisted
                    muted: homePanel.stale
                }
            }

            Sparkline {
                id: sparkline
                objectName: "PlayersSparkline"
                y: figures.y + figures.height + 16
                width: parent.width
                height: 48; implicitHeight: 48
            }
        }
    }

    Item {
        width: parent.width
        height: sectionLabel.height + 8
        SectionLabel {
            id: sectionLabel
            y: 8
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: qsTr("YOUR DASHBOARD")
        }
    }

    Rectangle {
        width: parent.width
        height: tip.implicitHeight + 32
        radius: Theme.radius
        color: Theme.surface
        border.width: 1
        border.color: Theme.stroke
        // The clock's badge at the top, the copy beside it centred on the taller of the two.
        Item {
            id: tip
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
            implicitHeight: Math.max(tipBadge.height, tipCopy.height)
            Rectangle {
                id: tipBadge
                width: 34; height: 34
                radius: 10
                color: "#212EDB72"
                Icon { anchors.centerIn: parent; name: "clock"; size: 19; color: Theme.accent }
            }
            Item {
                id: tipCopy
                x: tipBadge.width + 14
                y: Math.round((parent.height - height) / 2)
                width: parent.width - x
                height: tipBody.y + tipBody.height
                Text {
                    id: tipTitle
                    width: parent.width
                    height: Math.ceil(implicitHeight)
                    text: qsTr("Live figures")
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.text
                }
                Text {
                    id: tipBody
                    y: tipTitle.height + 4
                    width: parent.width
                    height: Math.ceil(implicitHeight)
                    text: qsTr("Everything here refreshes every 5 seconds. Open the menu for the server's status, its protection, global statistics and the ranking.")
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    lineHeight: 1.2
                    color: Theme.textMuted
                }
            }
        }
    }
}
