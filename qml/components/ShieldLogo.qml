import QtQuick
import QtQuick.Shapes
import Brimwall.Scene

// The Brimwall mark: a shield with a battlemented wall inside. Drawn on a 100 x 120 grid.
Item {
    id: root
    property real glow: 0.35          // 0..1, strength of the halo behind the shield
    property bool showHalo: true
    property real size: 100           // width; the height follows at 6:5
    readonly property real s: width / 100

    implicitWidth: size
    implicitHeight: size * 1.2

    Shape {
        id: halo
        visible: root.showHalo
        width: root.width * 1.9
        height: width
        anchors.centerIn: parent
        opacity: 0.25 + 0.75 * root.glow
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: halo.width / 2; centerY: halo.height / 2
                centerRadius: halo.width / 2
                focalX: centerX; focalY: centerY
                GradientStop { position: 0.0; color: "#6630E070" }
                GradientStop { position: 0.45; color: "#2230E070" }
                GradientStop { position: 1.0; color: "#0030E070" }
            }
            startX: 0; startY: halo.height / 2
            PathArc { x: halo.width; y: halo.height / 2; radiusX: halo.width / 2; radiusY: halo.height / 2 }
            PathArc { x: 0; y: halo.height / 2; radiusX: halo.width / 2; radiusY: halo.height / 2 }
        }
    }

    Shape {
        anchors.fill: parent
        layer.enabled: !Renderer.software
        layer.samples: 4
        layer.smooth: true

        // outer shield
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 20 * root.s; y1: 0; x2: 80 * root.s; y2: 120 * root.s
                GradientStop { position: 0.0; color: "#5CF598" }
                GradientStop { position: 0.5; color: "#22C45F" }
                GradientStop { position: 1.0; color: "#0A6A31" }
            }
            PathSvg { path: "M50 3 C64 10 78 13 93 13 C93 58 86 92 50 117 C14 92 7 58 7 13 C22 13 36 10 50 3 Z" }
        }
        // inner field
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 12 * root.s; x2: 0; y2: 106 * root.s
                GradientStop { position: 0.0; color: "#0E2416" }
                GradientStop { position: 1.0; color: "#050D08" }
            }
            PathSvg { path: "M50 12 C62 18 73 20.5 85 21 C84.5 58 78 85 50 106 C22 85 15.5 58 15 21 C27 20.5 38 18 50 12 Z" }
        }
        // the wall with three merlons
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "transparent"
            fillGradient: LinearGradient {
                x1: 0; y1: 38 * root.s; x2: 0; y2: 76 * root.s
                GradientStop { position: 0.0; color: "#6BF7A2" }
                GradientStop { position: 1.0; color: "#1DAF55" }
            }
            PathSvg { path: "M28 76 V38 H36.8 V46 H45.6 V38 H54.4 V46 H63.2 V38 H72 V76 H56.5 V68 C56.5 64.4 53.6 61.5 50 61.5 C46.4 61.5 43.5 64.4 43.5 68 V76 Z" }
        }
        // mortar lines
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "#B30B2A16"
            strokeWidth: 1.4 * root.s
            fillColor: "transparent"
            PathSvg { path: "M28 54 H72 M28 63 H43.6 M56.4 63 H72 M39 54 V63 M61 54 V63 M35 63 V76 M65 63 V76 M50 46 V54" }
        }
        // sheen along the top edge
        ShapePath {
            scale: Qt.size(root.s, root.s)
            strokeColor: "#55FFFFFF"
            strokeWidth: 1.2 * root.s
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathSvg { path: "M50 5.5 C37 12 24 15 9.5 15.3 C9.8 30 11 42 13.5 52" }
        }
    }
}
