import QtQuick
import QtQuick.Controls

// The bare window's side of the frame probe's session (bench/window.cpp --session): a
// drawer of six entries and a page that move as the dashboard's side menu and panels do,
// with the same durations and easings, so that the window runs animations of the same
// length at the same moments. Made only for a session, over the window's own content.
Item {
    id: session
    anchors.fill: parent
    property real reveal: 0

    // The steps: the burger, a menu entry, a range button.
    function menu() { session.state = session.state === "open" ? "closed" : "open" }
    function panel() { session.state = "closed"; appear.restart() }
    function range(name) { rangeLabel.text = name }

    state: "closed"
    states: [
        State { name: "open"; PropertyChanges { target: session; reveal: 1 } },
        State { name: "closed"; PropertyChanges { target: session; reveal: 0 } }
    ]
    transitions: [
        Transition { to: "open"; NumberAnimation { property: "reveal"; duration: 280; easing.type: Easing.OutCubic } },
        Transition { to: "closed"; NumberAnimation { property: "reveal"; duration: 220; easing.type: Easing.InOutCubic } }
    ]

    // A drawer entry: it slides in after the drawer, `order` steps apart, as the menu's do.
    component Entry: Label {
        id: entry
        required property int order
        required property bool open
        property real slide: 0
        width: parent.width
        height: 54
        leftPadding: 24
        verticalAlignment: Text.AlignVCenter
        text: "Entry " + (order + 1)
        color: "white"
        transform: Translate { x: entry.slide }
        state: entry.open ? "shown" : "hidden"
        states: [
            State { name: "shown"; PropertyChanges { target: entry; opacity: 1; slide: 0 } },
            State { name: "hidden"; PropertyChanges { target: entry; opacity: 0; slide: -28 } }
        ]
        transitions: [
            Transition {
                to: "shown"
                SequentialAnimation {
                    PauseAnimation { duration: 70 + entry.order * 35 }
                    NumberAnimation { properties: "opacity,slide"; duration: 230; easing.type: Easing.OutCubic }
                }
            },
            Transition {
                to: "hidden"
                NumberAnimation { properties: "opacity,slide"; duration: 140; easing.type: Easing.InCubic }
            }
        ]
    }

    Rectangle {
        id: page
        property real slide: 0
        y: 80 + Math.round(slide)
        width: parent.width
        height: parent.height - 80
        color: "#0b120e"
        opacity: 0
        Column {
            x: 16
            y: 16
            spacing: 12
            Label { text: "Page"; color: "white" }
            Label { id: rangeLabel; text: "24h"; color: "white" }
            Button { text: "Refresh" }
        }
        ParallelAnimation {
            id: appear
            NumberAnimation { target: page; property: "opacity"; from: 0; to: 1; duration: 180 }
            NumberAnimation { target: page; property: "slide"; from: 12; to: 0; duration: 240; easing.type: Easing.OutCubic }
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.5 * session.reveal
        visible: session.reveal > 0.001
    }

    Rectangle {
        width: Math.round(parent.width * 0.8)
        height: parent.height
        x: Math.round((session.reveal - 1) * width)
        visible: session.reveal > 0.001
        color: "#101a14"
        Column {
            y: 80
            width: parent.width
            Entry { order: 0; open: session.state === "open" }
            Entry { order: 1; open: session.state === "open" }
            Entry { order: 2; open: session.state === "open" }
            Entry { order: 3; open: session.state === "open" }
            Entry { order: 4; open: session.state === "open" }
            Entry { order: 5; open: session.state === "open" }
        }
    }
}
