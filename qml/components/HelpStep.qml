import QtQuick
import Brimwall

// One numbered hint line of a help sheet: the badge 1 px down at the top, the copy beside
// it centred on the taller of the two, on whole pixels.
Item {
    id: step
    property int number: 1
    property string text: ""

    width: parent.width
    height: Math.max(badge.y + badge.height, copy.height)

    Rectangle {
        id: badge
        y: 1
        width: 24
        height: 24
        radius: 12
        color: "#1F2EDB72"
        border.width: 1
        border.color: "#662EDB72"
        Text {
            anchors.centerIn: parent
            text: step.number
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: true
            color: Theme.accent
        }
    }
    Text {
        id: copy
        x: badge.width + 12
        y: Math.round((parent.height - height) / 2)
        width: parent.width - x
        height: Math.ceil(implicitHeight)
        text: step.text
        textFormat: Text.StyledText      // our own help copy: allows <b> emphasis
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 14
        lineHeight: 1.25
        color: Theme.textMuted
    }
}
