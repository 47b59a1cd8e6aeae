import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall

// A scrolling dashboard page. The host shows one page at a time through `visible`; a page
// fades in when it is shown.
Item {
    id: page
    property string intro: ""
    default property alias content: column.data

    onVisibleChanged: if (visible) { flick.contentY = 0; appear.restart() }

    ParallelAnimation {
        id: appear
        NumberAnimation { target: page; property: "opacity"; from: 0; to: 1; duration: 180 }
        NumberAnimation { target: shift; property: "y"; from: 12; to: 0; duration: 240; easing.type: Easing.OutCubic }
    }
    transform: Translate { id: shift }

    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 36
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollIndicator.vertical: ScrollIndicator { }

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 32, 640)
            x: (flick.width - width) / 2
            y: 16
            spacing: Theme.gap

            Text {
                visible: page.intro !== ""
                Layout.fillWidth: true
                Layout.bottomMargin: 2
                text: page.intro
                wrapMode: Text.WordWrap
                font.family: Theme.fontFamily
                font.pixelSize: 14
                lineHeight: 1.2
                color: Theme.textMuted
            }
        }
    }
}
