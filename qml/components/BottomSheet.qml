import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall

// A bottom sheet over a dimmed screen, for a choice on the dashboard: the content of a
// DeferredPart, which the app shows and hides (its `visible`). The scrim and the cross run
// `closeHandlers`, so a tap beside the sheet, the cross and the keys (requestClose) all
// close it by the same handler.
Item {
    id: sheetRoot
    property string title: ""
    property string iconName: "info"
    property color tone: Theme.accent
    property var closeHandlers: []
    property string closeName: qsTr("Close")
    default property alias content: body.data

    // For Back and Escape: the cross's own press.
    function requestClose() { cross.clicked() }

    anchors.fill: parent

    // Once as the sheet opens; nothing runs while it stays open.
    onVisibleChanged: if (visible) appear.restart()
    ParallelAnimation {
        id: appear
        NumberAnimation { target: scrim; property: "opacity"; from: 0; to: 1; duration: 160 }
        NumberAnimation { target: slide; property: "y"; from: 60; to: 0; duration: 240; easing.type: Easing.OutCubic }
    }

    AbstractButton {
        id: scrim
        property var clickHandlers: sheetRoot.closeHandlers
        anchors.fill: parent
        focusPolicy: Qt.NoFocus
        Accessible.name: sheetRoot.closeName
        background: Rectangle { color: "#B8000000" }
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
                    color: Qt.rgba(sheetRoot.tone.r, sheetRoot.tone.g, sheetRoot.tone.b, 0.12)
                    Icon { anchors.centerIn: parent; name: sheetRoot.iconName; size: 22; color: sheetRoot.tone }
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
                AbstractButton {
                    id: cross
                    property var clickHandlers: sheetRoot.closeHandlers
                    implicitWidth: 44
                    implicitHeight: 44
                    focusPolicy: Qt.TabFocus
                    Accessible.name: sheetRoot.closeName
                    background: Rectangle {
                        radius: 22
                        color: cross.pressed ? Theme.strokeStrong : Theme.surfaceRaised
                        border.width: cross.visualFocus ? 2 : 0
                        border.color: Theme.accentSoft
                    }
                    contentItem: Item {
                        Icon { anchors.centerIn: parent; name: "close"; size: 18; weight: 2.2; color: Theme.textMuted }
                    }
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
                ScrollIndicator.vertical: ScrollIndicator { }

                ColumnLayout {
                    id: body
                    width: flick.width
                    spacing: 10
                }
            }
        }
    }
}
