import QtQuick

// A Flickable's vertical scroll indicator as the style draws it, a thin bar at the right
// edge while the content moves, without the Controls module (see BwButton). Declared
// inside the Flickable, it sits on the Flickable itself, not on the moving content.
Rectangle {
    id: bar
    required property Flickable flickable
    readonly property real size: flickable.visibleArea.heightRatio

    parent: flickable
    x: flickable.width - width - 2
    y: 2 + flickable.visibleArea.yPosition * (flickable.height - 4)
    z: 1
    width: 2
    height: size * (flickable.height - 4)
    color: "#BDBDBD"
    visible: size < 1.0
    opacity: 0

    states: State {
        name: "active"
        when: bar.flickable.moving
        PropertyChanges { target: bar; opacity: 0.75 }
    }
    transitions: Transition {
        from: "active"
        SequentialAnimation {
            PauseAnimation { duration: 450 }
            NumberAnimation { target: bar; property: "opacity"; duration: 200; to: 0 }
        }
    }
}
