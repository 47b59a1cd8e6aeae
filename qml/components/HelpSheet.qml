import QtQuick
import QtQuick.Layouts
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
        height: Math.min(layout.implicitHeight + 28 + radius, parent.height - 48 + radius)
        radius: 24
        color: Theme.surface
        border.width: 1
        border.color: Theme.strokeStrong
        transform: Translate { id: slide }

        // Taps on the sheet itself must not fall through to the scrim.
        MouseArea { anchors.fill: parent }

        ColumnLayout {
            id: layout
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            anchors.topMargin: 10
            anchors.bottomMargin: 18 + sheet.radius
            spacing: 14

            Rectangle {          // grab handle
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 40
                implicitHeight: 4
                radius: 2
                color: Theme.strokeStrong
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 12
                    color: "#1F2EDB72"
                    Icon { anchors.centerIn: parent; name: sheetRoot.iconName; size: 22; color: Theme.accent }
                }
                Text {
                    Layout.fillWidth: true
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
                    implicitWidth: 44
                    implicitHeight: 44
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
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: body.implicitHeight
                contentWidth: width
                contentHeight: body.implicitHeight
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                BwScrollIndicator { flickable: flick }

                ColumnLayout {
                    id: body
                    width: flick.width
                    spacing: 12
                }
            }

            Rectangle {
                visible: sheetRoot.note !== ""
                Layout.fillWidth: true
                implicitHeight: noteText.implicitHeight + 20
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
                Layout.fillWidth: true
                implicitWidth: gotItText.implicitWidth + 16
                implicitHeight: 48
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
