import QtQuick
import Brimwall

// The burger button's three bars, folding into a cross while the menu is open.
Item {
    id: bars
    required property bool open
    readonly property color barColor: open ? Theme.accent : Theme.text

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
