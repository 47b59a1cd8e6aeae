import QtQuick
import QtQuick.Shapes
import Brimwall.Scene

// Line icons drawn on a 24 x 24 grid and scaled to `size`.
Item {
    id: root
    property string name: "home"
    property color color: "#E9F3EC"
    property real size: 24
    property real weight: 1.9

    implicitWidth: size
    implicitHeight: size

    Shape {
        anchors.fill: parent
        // Multisampled layer: the GL path renderer of Qt 6.4 does not antialias on its own.
        layer.enabled: !Renderer.software
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            scale: Qt.size(root.size / 24, root.size / 24)
            strokeColor: root.color
            strokeWidth: root.weight * root.size / 24
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            joinStyle: ShapePath.RoundJoin
            PathSvg { path: IconPaths.paths[root.name] || "" }
        }
    }
}
