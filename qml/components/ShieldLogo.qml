import QtQuick
import Brimwall.Scene

// The Brimwall mark: a shield with a battlemented wall inside, painted on a 100 x 120 grid
// scaled to the width, over its halo.
Item {
    id: root
    property real glow: 0.35          // 0..1, strength of the halo behind the shield
    property bool showHalo: true
    property real size: 100           // width; the height follows at 6:5

    implicitWidth: size
    implicitHeight: size * 1.2

    // The glow moves its opacity only, which paints nothing again.
    PaintedGlow {
        visible: root.showHalo
        width: root.width * 1.9
        height: width
        anchors.centerIn: parent
        opacity: 0.25 + 0.75 * root.glow
        stops: [[0.0, "#6630E070"], [0.45, "#2230E070"], [1.0, "#0030E070"]]
    }
    PaintedShield {
        anchors.fill: parent
    }
}
