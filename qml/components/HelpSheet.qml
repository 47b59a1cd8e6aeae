import QtQuick
import Brimwall

// A bottom sheet with help copy over a dimmed screen: the content of a DeferredPart, which
// the app shows and hides (its `visible`). The scrim, the cross and the "Got it" button
// all ask the app to close it.
Item {
    id: sheetRoot
    property string title: ""
    property string iconName: "info"
    property string note: ""
    default property alias content: body.data

    // Lets the screen close the sheet from the keyboard through the same handler.
    function requestClose() { cross.clicked() }

    anchors.fill: parent

    onVisibleChanged: if (visible) appear.restart()

    // The platform's Back closes the sheet as its cross does, wherever the focus is (the
    // screen takes Escape itself). Only one sheet shows at a time, so only one is enabled.
    Shortcut {
        sequences: ["Back"]
        enabled: sheetRoot.visible
        onActivated: sheetRoot.requestClose()
    }

    ParallelAnimation {
        id: appear
        NumberAnimation { target: scrim; property: "opacity"; from: 0; to: 1; duration: 180 }
        NumberAnimation { target: slide; property: "y"; from: 60; to: 0; duration: 260; easing.type: Easing.OutCubic }
        NumberAnimation { target: sheet; property: "opacity"; from: 0.4; to: 1; duration: 200 }
    }

    BwButton {
        id: scrim
        property var clickHandlers: ["OnClickCloseCross"]
        anchors.fill: parent
        Accessible.name: qsTr("Close help")
        Rectangle { anchors.fill: parent; color: "#B8000000" }
    }

    Rectangle {
        id: sheet
        width: Math.min(parent.width, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: -radius          // hides the lower rounded corners
        // A phone on its side keeps only a strip of the screen above the sheet.
        height: Math.min(layout.implicitHeight + 28 + radius, parent.height - (parent.height < 500 ? 16 : 48) + radius)
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.strokeStrong
        transform: Translate { id: slide }

        // Taps on the sheet itself must not fall through to the scrim.
        MouseArea { anchors.fill: parent }

        // Stacked by hand, 14 px apart, rather than by a layout, whose plugin and engine
        // would cost the connection screen's start-up: on whole pixels as a layout snaps
        // them, each height rounded up and each centred part on a whole pixel. The copy
        // takes what the sheet's height leaves.
        Item {
            id: layout
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 10
            anchors.bottomMargin: 18 + sheet.radius
            readonly property bool hasNote: sheetRoot.note !== ""
            implicitHeight: handle.height + heading.height + Math.ceil(body.implicitHeight) + gotIt.height
                + (hasNote ? noteBox.height + 14 : 0) + 3 * 14

            Rectangle {          // grab handle
                id: handle
                x: Math.round((parent.width - width) / 2)
                width: 40
                height: 4
                radius: 2
                color: Theme.strokeStrong
            }

            Item {
                id: heading
                y: handle.height + 14
                width: parent.width
                height: Math.max(badge.height, titleText.height, cross.height)
                Rectangle {
                    id: badge
                    y: Math.round((parent.height - height) / 2)
                    width: 40
                    height: 40
                    radius: 12
                    color: "#1F2EDB72"
                    Icon { anchors.centerIn: parent; name: sheetRoot.iconName; size: 22; color: Theme.accent }
                }
                Text {
                    id: titleText
                    x: badge.width + 12
                    y: Math.round((parent.height - height) / 2)
                    width: parent.width - badge.width - cross.width - 24
                    height: Math.ceil(implicitHeight)
                    text: sheetRoot.title
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.bold: true
                    color: Theme.text
                }
                BwButton {
                    id: cross
                    property var clickHandlers: ["OnClickCloseCross"]
                    x: parent.width - width
                    y: Math.round((parent.height - height) / 2)
                    width: 44
                    height: 44
                    Accessible.name: qsTr("Close")
                    // the 40 px disc inside a 44 px touch target
                    Rectangle {
                        anchors.fill: parent
                        anchors.margins: 2
                        radius: 20
                        color: cross.pressed ? Theme.strokeStrong : Theme.surfaceRaised
                    }
                    Icon { anchors.centerIn: parent; name: "close"; size: 18; weight: 2.2; color: Theme.textMuted }
                }
            }

            Flickable {
                id: flick
                y: heading.y + heading.height + 14
                width: parent.width
                height: (layout.hasNote ? noteBox.y : gotIt.y) - 14 - y
                contentWidth: width
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                BwScrollIndicator { flickable: flick }

                // Its paragraphs and steps take its width and whole pixels.
                Column {
                    id: body
                    width: flick.width
                    spacing: 12
                }
            }

            Rectangle {
                id: noteBox
                visible: layout.hasNote
                y: gotIt.y - 14 - height
                width: parent.width
                height: Math.ceil(noteText.implicitHeight + 20)
                radius: 12
                color: Theme.surfaceSunken
                border.width: 1
                border.color: Theme.stroke
                Icon { id: noteIcon; x: 12; y: 11; name: "lock"; size: 16; color: Theme.textDim }
                Text {
                    id: noteText
                    anchors.left: noteIcon.right
                    anchors.leftMargin: 10
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    text: sheetRoot.note
                    wrapMode: Text.WordWrap
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    lineHeight: 1.2
                    color: Theme.textDim
                }
            }

            BwButton {
                id: gotIt
                property var clickHandlers: ["OnClickCloseCross"]
                y: parent.height - height
                width: parent.width
                implicitWidth: gotItText.implicitWidth + 16
                height: 48
                Accessible.name: gotItText.text
                Rectangle {
                    anchors.fill: parent
                    radius: 12
                    color: gotIt.pressed ? "#332EDB72" : "#142EDB72"
                    border.width: 1
                    border.color: "#662EDB72"
                }
                Text {
                    id: gotItText
                    anchors.fill: parent
                    text: qsTr("Got it")
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                    font.bold: true
                    color: Theme.accent
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
