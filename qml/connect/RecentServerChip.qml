import QtQuick
import Brimwall

// One recent server, a row of RecentServerList: its address, which a tap puts into the
// address field (through the app), and a cross that forgets it. The address only, never a
// password. The two buttons are bare 44 px tap targets over the drawn pill; each names the
// row handler it asks for (`rowHandler`), with the chip's row.
Item {
    id: chip
    required property int index
    required property string text
    // The widest the chip may grow, the row it is in; a longer address is shortened on
    // screen only (the field gets it whole from the app).
    readonly property real maxWidth: parent ? parent.width : 0
    signal rowClicked(string handler, int row)
    signal chosen()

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
        x: 14
        width: forget.x - x
        anchors.verticalCenter: parent.verticalCenter
        text: chip.text
        textFormat: Text.PlainText
        elide: Text.ElideRight
        font.family: Theme.monoFamily
        font.pixelSize: 13
        color: use.pressed ? Theme.accentSoft : Theme.text
    }
    Rectangle {
        anchors.centerIn: forget
        width: 24
        height: 24
        radius: 12
        color: forget.pressed ? Theme.dangerSoft : "transparent"
        Icon {
            anchors.centerIn: parent
            name: "close"
            size: 14
            weight: 2.4
            color: forget.pressed ? Theme.danger : Theme.textMuted
        }
    }

    BwButton {
        id: use
        readonly property string rowHandler: "OnClickRecentServer"
        anchors.left: parent.left
        anchors.right: forget.left
        height: parent.height
        Accessible.name: qsTr("Use %1").arg(chip.text)
        onClicked: {
            chip.rowClicked(rowHandler, chip.index)
            chip.chosen()
        }
    }
    BwButton {
        id: forget
        readonly property string rowHandler: "OnClickRemoveRecentServer"
        anchors.right: parent.right
        width: 44
        height: 44
        Accessible.name: qsTr("Forget %1").arg(chip.text)
        onClicked: chip.rowClicked(rowHandler, chip.index)
    }
}
