import QtQuick
import Brimwall
import Brimwall.Scene

// The shield over its ground shadow. LogoAnimator flips its state between "floating" and
// "resting"; the shield rises and glows while the shadow shrinks and fades.
Item {
    id: logoItem
    required property bool compact
    property real lift: 0
    property real glow: 0.3

    implicitWidth: logo.width
    implicitHeight: logo.height + 22

    state: "resting"
    states: [
        State { name: "floating"; PropertyChanges { target: logoItem; lift: 9; glow: 1 } },
        State { name: "resting"; PropertyChanges { target: logoItem; lift: 0; glow: 0.3 } }
    ]
    transitions: Transition {
        NumberAnimation { properties: "lift,glow"; duration: 1400; easing.type: Easing.InOutSine }
    }

    // Painted again as the lift changes its width; its opacity paints nothing.
    PaintedGlow {
        id: shadow
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        width: logo.width * (0.8 - 0.2 * logoItem.lift / 9)
        height: 14
        opacity: 0.9 - 0.45 * logoItem.lift / 9
        stops: [[0.0, "#CC000000"], [1.0, "#00000000"]]
    }
    ShieldLogo {
        id: logo
        size: logoItem.compact ? 78 : 104
        glow: logoItem.glow
        y: 4 - logoItem.lift
    }
}
