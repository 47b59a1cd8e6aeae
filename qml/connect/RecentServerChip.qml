import QtQuick
import Brimwall

// One recent server: its address, which a tap puts into the address field, and a cross
// that forgets it. The app shows the chip (recentserverchipN) and writes its caption
// (recentserverN); the address only, never a password. The two buttons are bare 44 px tap
// targets over the drawn pill.
Item {
    id: chip
    required property int number
    // The widest the chip may grow; a longer address is shortened on screen only (the
    // field gets it whole from the app).
    required property real maxWidth
    signal chosen()

    objectName: "recentserverchip" + number
    visible: false
    implicitWidth: Math.min(maxWidth, 14 + caption.implicitWidth + forget.width)
    implicitHeight: 44

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        radius: height / 2
        color: use.pressed ? Theme.surfaceRaised : Theme.surfaceSunken
        border.width: 1
        border.color: use.pressed ? Theme.accent : Theme.strokeStrong
    }
    Text {
        id: caption
        objectName: "recentserver" + chip.number
        x: 14
        width: forget.x - x
        anchors.verticalCenter: parent.verticalCenter
        textFormat: Text.PlainText
        elide: Text.ElideRight
        // The monospace face only once the chip shows: while every chip is hidden, loading
        // it would cost the screen's start-up for nothing.
        font.family: chip.visible ? Theme.monoFamily : Theme.fontFamily
        font.pixelSize: 13
        color: use.pressed ? Theme.accentSoft : Theme.text
    }
    // The cross is drawn once the chip shows: five hidden icons cost start-up.
    component Cross: Rectangle {
        required property bool down
        width: 24
        height: 24
        radius: 12
        color: down ? Theme.dangerSoft : "transparent"
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 14
            weight: 2.4
            color: parent.down ? Theme.danger : Theme.textMuted
        }
    }
    Loader {
        id: cross
        anchors.centerIn: forget
        active: chip.visible
        sourceComponent: Cross { down: false }
    }
    Binding {
        target: cross.item
        property: "down"
        value: forget.pressed
        when: cross.item !== null
    }

    BwButton {
        id: use
        property var clickHandlers: ["OnClickRecentServer" + chip.number]
        anchors.left: parent.left
        anchors.right: forget.left
        height: parent.height
        Accessible.name: qsTr("Use %1").arg(caption.text)
        onClicked: chip.chosen()
    }
    BwButton {
        id: forget
        property var clickHandlers: ["OnClickRemoveRecentServer" + chip.number]
        anchors.right: parent.right
        width: 44
        height: 44
        Accessible.name: qsTr("Forget %1").arg(caption.text)
    }
}
