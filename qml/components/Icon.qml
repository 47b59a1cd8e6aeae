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

    readonly property var paths: ({
        "home": "M3.5 11.2 L12 3.8 L20.5 11.2 M6 9.3 V20 H10 V14.5 H14 V20 H18 V9.3",
        "server": "M4.5 4.5 H19.5 V10.5 H4.5 Z M4.5 13.5 H19.5 V19.5 H4.5 Z M7.8 7.5 H8.2 M7.8 16.5 H8.2 M12 7.5 H16.5 M12 16.5 H16.5",
        "shield": "M12 3 L19.5 6 V11.5 C19.5 16 16.3 19.4 12 21 C7.7 19.4 4.5 16 4.5 11.5 V6 Z M8.7 12 L11 14.3 L15.5 9.7",
        "logs": "M6 3.5 H14.5 L18.5 7.5 V20.5 H6 Z M14.5 3.5 V7.5 H18.5 M9 11.5 H15.5 M9 14.5 H15.5 M9 17.5 H13",
        "globe": "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M3.5 9 H20.5 M3.5 15 H20.5 M12 3 C9.2 6 8.2 9 8.2 12 C8.2 15 9.2 18 12 21 M12 3 C14.8 6 15.8 9 15.8 12 C15.8 15 14.8 18 12 21",
        "trophy": "M7.5 4 H16.5 V9 C16.5 11.8 14.5 13.8 12 13.8 C9.5 13.8 7.5 11.8 7.5 9 Z M7.5 6 H4.5 C4.5 8.6 5.6 10.1 7.9 10.6 M16.5 6 H19.5 C19.5 8.6 18.4 10.1 16.1 10.6 M12 13.8 V17 M9 20.5 H15 M10 17 H14 L14.6 20.5 M10 17 L9.4 20.5",
        "eye": "M2.5 12 C5 7.6 8.3 5.5 12 5.5 C15.7 5.5 19 7.6 21.5 12 C19 16.4 15.7 18.5 12 18.5 C8.3 18.5 5 16.4 2.5 12 Z M9 12 A3 3 0 1 0 15 12 A3 3 0 1 0 9 12",
        "eyeOff": "M2.5 12 C5 7.6 8.3 5.5 12 5.5 C15.7 5.5 19 7.6 21.5 12 C19 16.4 15.7 18.5 12 18.5 C8.3 18.5 5 16.4 2.5 12 Z M9 12 A3 3 0 1 0 15 12 A3 3 0 1 0 9 12 M4 4 L20 20",
        "close": "M6.5 6.5 L17.5 17.5 M17.5 6.5 L6.5 17.5",
        "users": "M5.5 7.5 A3.5 3.5 0 1 0 12.5 7.5 A3.5 3.5 0 1 0 5.5 7.5 M2.5 20 C2.5 16.2 5.4 13.6 9 13.6 C12.6 13.6 15.5 16.2 15.5 20 M15.8 4.3 C17.6 4.8 18.8 6.1 18.8 7.6 C18.8 9.2 17.6 10.5 15.8 11 M17.8 14.1 C20.1 14.9 21.5 17.1 21.5 20",
        "ban": "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M5.7 5.7 L18.3 18.3",
        "check": "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M8 12.3 L11 15.3 L16.3 9.5",
        "key": "M3.5 15.5 A4.5 4.5 0 1 0 12.5 15.5 A4.5 4.5 0 1 0 3.5 15.5 M11.2 12.3 L20 3.5 M16.8 6.7 L19.3 9.2 M14.3 9.2 L16.3 11.2",
        "tag": "M3.5 12.3 V4.5 H11.3 L20.3 13.5 L13.5 20.3 Z M7.6 8.1 H8.1",
        "power": "M12 3.5 V11.5 M7.1 6.4 A7.5 7.5 0 1 0 16.9 6.4",
        "bell": "M6.5 16.5 V11 C6.5 7.9 8.9 5.4 12 5.4 C15.1 5.4 17.5 7.9 17.5 11 V16.5 L19.3 18.3 H4.7 Z M10.2 20.6 H13.8 M12 3.2 V5.4",
        "star": "M12 3.5 L14.6 8.8 L20.4 9.6 L16.2 13.7 L17.2 19.5 L12 16.8 L6.8 19.5 L7.8 13.7 L3.6 9.6 L9.4 8.8 Z",
        "clock": "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 7 V12 L15.5 14.2",
        "pin": "M12 21 C12 21 5.5 14.8 5.5 9.8 C5.5 6.1 8.4 3.2 12 3.2 C15.6 3.2 18.5 6.1 18.5 9.8 C18.5 14.8 12 21 12 21 Z M9.6 9.8 A2.4 2.4 0 1 0 14.4 9.8 A2.4 2.4 0 1 0 9.6 9.8",
        "lock": "M5.5 10.5 H18.5 V20.5 H5.5 Z M8 10.5 V7.5 C8 5.3 9.8 3.5 12 3.5 C14.2 3.5 16 5.3 16 7.5 V10.5 M12 14.2 V16.8",
        "info": "M3 12 A9 9 0 1 0 21 12 A9 9 0 1 0 3 12 M12 11 V16.5 M12 7.6 V7.9",
        "alert": "M12 3.8 L21 19.8 H3 Z M12 10 V14.2 M12 17 V17.3",
        "arrow": "M4.5 12 H19 M13 6 L19 12 L13 18",
        "chevron": "M9.5 5.5 L16 12 L9.5 18.5",
        "menu": "M4 7 H20 M4 12 H20 M4 17 H20",
        "hourglass": "M6.5 3.5 H17.5 M6.5 20.5 H17.5 M7.5 3.5 C7.5 8.5 12 10 12 12 C12 14 7.5 15.5 7.5 20.5 M16.5 3.5 C16.5 8.5 12 10 12 12 C12 14 16.5 15.5 16.5 20.5"
    })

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
            PathSvg { path: root.paths[root.name] || "" }
        }
    }
}
