import QtQuick
import Brimwall

// A scrolling dashboard page. The host shows one page at a time through `visible`; a page
// fades in when it is shown. Its parts are stacked Theme.gap apart, each on a whole pixel,
// without a layout (the home page is in the dashboard's first frame, whose start-up would
// pay for the layouts' plugin): a part gives itself the page's width and a whole-pixel
// height, and a page of many parts puts them in a layout of its own.
Item {
    id: page
    property string intro: ""
    default property alias content: column.data

    onVisibleChanged: if (visible) { flick.contentY = 0; appear.restart() }

    ParallelAnimation {
        id: appear
        NumberAnimation { target: page; property: "opacity"; from: 0; to: 1; duration: 180 }
        NumberAnimation { target: page; property: "slide"; from: 12; to: 0; duration: 240; easing.type: Easing.OutCubic }
    }
    // The page slides in by whole pixels: a step by a fraction of one would paint every
    // painted item on it again, in each frame of the slide.
    property real slide: 0
    transform: Translate { y: Math.round(page.slide) }

    // A pull down from the top of the page, this far, asks for a refresh now (OnPullRefresh)
    // when it is let go. The content stays put; the arrow shows how far the pull has gone.
    readonly property int pullDistance: 56

    QtObject {
        id: pullRefresh
        property var clickHandlers: ["OnPullRefresh"]
        signal clicked()
    }

    Flickable {
        id: flick
        // How far the current drag has gone above the top; only a drag that starts at the
        // top pulls (one that scrolls back up to it does not).
        property real pull: 0
        property bool pulling: false

        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 36
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds
        boundsMovement: Flickable.StopAtBounds
        clip: true

        onDraggingChanged: {
            const pulled = pull >= page.pullDistance
            pull = 0
            pulling = dragging && atYBeginning
            if (!dragging && pulled)
                pullRefresh.clicked()
        }
        onVerticalOvershootChanged: if (pulling) pull = Math.max(pull, -verticalOvershoot)

        // The style's indicator without the Controls module, as the rest of the first frame.
        BwScrollIndicator { flickable: flick }

        Column {
            id: column
            // A phone on its side gives its charts and rows the width it has.
            width: Math.min(flick.width - 32, flick.width > flick.height ? 960 : 640)
            x: (flick.width - width) / 2
            y: 16
            spacing: Theme.gap

            Item {
                visible: page.intro !== ""
                width: parent.width
                height: introText.height + 2
                Text {
                    id: introText
                    width: parent.width
                    height: Math.ceil(implicitHeight)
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

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        width: 34
        height: 34
        radius: 17
        color: Theme.surfaceRaised
        border.width: 1
        border.color: flick.pull >= page.pullDistance ? Theme.accent : Theme.strokeStrong
        opacity: Math.min(1, flick.pull / page.pullDistance)
        visible: flick.pull > 0
        Icon {
            anchors.centerIn: parent
            name: "arrow"
            size: 18
            // down while pulling, up once letting go refreshes
            rotation: flick.pull >= page.pullDistance ? -90 : 90
            color: flick.pull >= page.pullDistance ? Theme.accent : Theme.textMuted
        }
    }
}
