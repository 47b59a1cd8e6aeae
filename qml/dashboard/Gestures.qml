import QtQuick
import Brimwall

// The dashboard's touch gestures. The scene lays this over the panels and under the side
// menu and the title bar: the menu's and the bar's buttons get a press first and this only
// watches it, taking it over once a drag along its axis is its own, so taps and vertical
// scrolls still reach what lies beneath.
// - A swipe to the right from the left edge opens the side menu, a swipe to the left on the
//   open menu or its scrim closes it: both press the burger button's two handlers, so the
//   menu's triggers and flags are those of a burger press. While the menu moves, a swipe
//   does nothing.
// - The indicator of a pulled refresh (PullRefreshState, "idle" / "refreshing"): the
//   panels take the pull itself; the app sets the state until that refresh has ended.
Item {
    id: gestures
    required property bool menuShown
    required property real menuReveal
    // The title bar's height: the menu and the panels lie below it.
    required property real topInset

    // How far from the left edge an opening swipe may start (a finger's is wider: a mouse
    // press there goes to the swipe alone, and the panels' content begins 16 px in), and
    // how far a swipe must go.
    readonly property int touchEdge: 24
    readonly property int mouseEdge: 16
    readonly property int swipeDistance: 48
    readonly property bool menuClosed: !menuShown && menuReveal === 0
    readonly property bool menuOpen: menuShown && menuReveal === 1

    // The burger button's press, for the swipes.
    QtObject {
        id: burger
        property var clickHandlers: ["BurgerMenuClick", "OnClickBurgerHideOrShowPanel"]
        signal clicked()
    }

    // Once a drag along x has gone `distance` in `direction` (1 to the right, -1 to the
    // left), says so, once a drag, if the menu still rests as the swipe needs (`allowed`).
    component Swipe: DragHandler {
        id: swipe
        required property int direction
        required property real distance
        required property bool allowed
        property bool swipedOnce: false
        signal swiped()

        enabled: allowed
        target: null
        yAxis.enabled: false
        onActiveChanged: swipe.swipedOnce = false
        onActiveTranslationChanged: {
            if (swipe.active && swipe.allowed && !swipe.swipedOnce
                    && swipe.activeTranslation.x * swipe.direction >= swipe.distance) {
                swipe.swipedOnce = true
                swipe.swiped()
            }
        }
    }

    Item {
        width: gestures.touchEdge
        height: parent.height
        Swipe {
            acceptedDevices: PointerDevice.TouchScreen
            direction: 1
            distance: gestures.swipeDistance
            allowed: gestures.menuClosed
            onSwiped: burger.clicked()
        }
    }
    Item {
        width: gestures.mouseEdge
        height: parent.height
        Swipe {
            acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
            direction: 1
            distance: gestures.swipeDistance
            allowed: gestures.menuClosed
            onSwiped: burger.clicked()
        }
    }
    Item {
        anchors.fill: parent
        anchors.topMargin: gestures.topInset
        Swipe {
            direction: -1
            distance: gestures.swipeDistance
            allowed: gestures.menuOpen
            onSwiped: burger.clicked()
        }
    }

    Rectangle {
        id: pullIndicator
        objectName: "PullRefreshState"
        readonly property bool refreshing: state === "refreshing"
        readonly property alias spinning: spin.running

        anchors.horizontalCenter: parent.horizontalCenter
        y: gestures.topInset + 10
        width: pullRow.implicitWidth + 24
        height: 34
        radius: 17
        color: Theme.surfaceRaised
        border.width: 1
        border.color: Theme.strokeStrong
        opacity: refreshing ? 1 : 0
        visible: opacity > 0
        Behavior on opacity { NumberAnimation { duration: 160 } }

        state: "idle"
        states: [
            State { name: "idle" },
            State { name: "refreshing" }
        ]

        Row {
            id: pullRow
            anchors.centerIn: parent
            spacing: 8
            // Three quarters of a circle turning.
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                name: "spinner"
                size: 16
                weight: 3
                color: Theme.accent
                RotationAnimation on rotation {
                    id: spin
                    running: pullIndicator.refreshing
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Refreshing\u2026")
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: true
                color: Theme.textMuted
            }
        }
    }
}
