import QtQuick
import Brimwall

// The bottom bar: how far the figures can be trusted (the line the app writes beside the
// freshness dot) and the bar of the last update, which keeps its own text. Side by side
// where there is room, one above the other on a phone.
Rectangle {
    id: bottomBar
    required property string freshness
    required property color freshnessColor
    readonly property bool wide: width >= 640

    implicitHeight: grid.implicitHeight + 16
    color: Theme.bgBottom
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 1
        color: Theme.stroke
    }
    // Placed by hand as a layout would place them, without the layouts' plugin that the first
    // frame would load: cells of whole pixels, each part centred in its row on a whole pixel.
    // Side by side, the two share the width by their texts' widths: each gets its share
    // of what is left over, in proportion to its text's width (rounded up), or, short of
    // room, gives up its share of the lack (the line keeps its dot).
    Item {
        id: grid
        // The line's cell as wide as its dot and its text; the update bar's as its text.
        readonly property real lineWanted: 15 + Math.ceil(freshnessLine.implicitWidth)
        readonly property real barWanted: Math.ceil(lastUpdate.implicitWidth)
        readonly property real lineShare: {
            const room = width - 16
            if (room >= lineWanted + barWanted)
                return room * lineWanted / (lineWanted + barWanted)
            const over = [lineWanted - 15, barWanted]
            const sum = over[0] + over[1]
            if (sum <= 0)
                return 15
            const left = Math.max(0, room - 15)
            const weights = over.map(d => d * Math.pow(left / sum, d / sum))
            return 15 + left * weights[0] / (weights[0] + weights[1])
        }
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        implicitHeight: bottomBar.wide ? Math.max(lineRow.height, lastUpdate.height)
                                       : lineRow.height + 2 + lastUpdate.height

        Item {
            id: lineRow
            y: bottomBar.wide ? Math.round((parent.height - height) / 2) : 0
            width: bottomBar.wide ? Math.round(grid.lineShare) : parent.width
            height: Math.max(12, freshnessLine.height)
            Rectangle {
                y: 5
                width: 7; height: 7; radius: 3.5
                color: bottomBar.freshnessColor
            }
            Text {
                id: freshnessLine
                objectName: "FreshnessLine"
                x: 15
                y: Math.round((parent.height - height) / 2)
                width: parent.width - x
                height: Math.ceil(implicitHeight)
                text: qsTr("Waiting for the first figures")
                textFormat: Text.PlainText
                // Both times matter: a second line rather than an elided one.
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: bottomBar.freshness === "noAnswer" || bottomBar.freshness === "offline"
                           || bottomBar.freshness === "noNetwork" || bottomBar.freshness === "signIn"
                color: bottomBar.freshness === "fresh" || bottomBar.freshness === "unknown"
                       ? Theme.textMuted : bottomBar.freshnessColor
            }
        }
        Text {
            id: lastUpdate
            objectName: "ServerIPDownBar"
            // under the line's text, past the dot, on a phone
            x: bottomBar.wide ? Math.round(grid.lineShare + 16) : 15
            y: bottomBar.wide ? Math.round((parent.height - height) / 2) : lineRow.height + 2
            width: parent.width - x
            height: Math.ceil(implicitHeight)
            horizontalAlignment: bottomBar.wide ? Text.AlignRight : Text.AlignLeft
            text: qsTr("Waiting for the first update\u2026")
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 11
            color: Theme.textDim
        }
    }
}
