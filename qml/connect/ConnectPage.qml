import QtQuick
import Brimwall
import Brimwall.Scene

// What the connection screen shows, but its help sheets: the floating logo, the form and
// the line under it. The content of the screen's DeferredPart (Connect.qml).
Item {
    id: root

    readonly property bool compact: height < 720
    // A phone on its side: the logo and the title beside the form rather than over it.
    readonly property bool sideways: width > height && height < 600
    readonly property string hint: qsTr("Enter your server's address and its Brimwall password.")

    // What the on-screen keyboard covers of the page, up from its bottom. The phone's
    // input method says where its keyboard lies, in the window's coordinates; one that
    // shrinks the window instead covers nothing, and the page is only shorter.
    readonly property real boardCover: {
        if (!Qt.inputMethod.visible)
            return 0
        const board = Qt.inputMethod.keyboardRectangle
        if (board.height <= 0)
            return 0
        return Math.max(0, Math.min(root.height, root.height - root.mapFromItem(null, 0, board.y).y))
    }
    // What the page is laid out for: as the keyboard covers, but held while Connect is
    // pressed. The press takes the focus and so hides the keyboard, and a page laid out
    // anew at once would move Connect from under the finger before it lifts.
    property real keyboardCover: 0
    function followKeyboard() {
        if (!form.submit.pressed)
            root.keyboardCover = root.boardCover
    }
    onBoardCoverChanged: root.followKeyboard()
    Connections {
        target: form.submit
        function onPressedChanged() { root.followKeyboard() }
    }

    // The field being typed in and the Connect button under it go above the keyboard, by
    // the least scroll that shows both, with the field's heading where it fits too, with
    // narrower margins where only the two fit, or the field alone at the top where both do
    // not fit: as the keyboard comes or changes, and as the focus moves to a field while
    // it is up.
    function reveal() {
        const field = form.typingField
        if (!field)
            return
        const topOf = item => item.mapToItem(flick.contentItem, 0, 0).y
        const fieldTop = topOf(field)
        const submitBottom = topOf(form.submit) + form.submit.height
        const margin = Math.max(0, Math.min(12, Math.floor((flick.height - (submitBottom - fieldTop)) / 2)))
        const bottom = submitBottom + margin
        let top = topOf(form.typingHeading) - 8
        if (bottom - top > flick.height)
            top = fieldTop - margin
        if (bottom - top > flick.height)
            top = fieldTop - 12
        let y = flick.contentY
        if (bottom - top > flick.height || top < y)
            y = top
        else if (bottom > y + flick.height)
            y = bottom - flick.height
        flick.contentY = Math.round(Math.max(0, Math.min(flick.contentHeight - flick.height, y)))
    }
    // The view's height when last laid out: only a shorter view can hide what is typed in.
    property real seenHeight: 0
    // Once the view got shorter: under the keyboard, as above; else (a keyboard that shrank
    // the window, the phone turned) only if the field being typed in went out of sight.
    // Once it got taller, it stays within its content.
    function afterResize() {
        const shorter = flick.height < root.seenHeight
        root.seenHeight = flick.height
        const field = form.typingField
        if (!shorter) {
            flick.contentY = Math.max(0, Math.min(flick.contentY, flick.contentHeight - flick.height))
        } else if (field) {
            const top = field.mapToItem(flick, 0, 0).y
            if (root.keyboardCover > 0 || top < 0 || top + field.height > flick.height)
                root.reveal()
        }
    }

    Component.onCompleted: {
        root.followKeyboard()
        root.seenHeight = flick.height
        form.focusAddress()
    }

    // ---- background -------------------------------------------------------------------
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Theme.bgTop }
            GradientStop { position: 1.0; color: Theme.bgBottom }
        }
    }
    // A circle 1.1 times the window's longer side, its top 45 % above the window: only
    // what shows of it is the item, and so its texture.
    PaintedGlow {
        readonly property real side: Math.max(root.width, root.height) * 1.1
        width: root.width
        height: Math.min(root.height, side * 0.55)
        figure: Qt.rect((root.width - side) / 2, -side * 0.45, side, side)
        stops: [[0.0, "#3A1FA855"], [0.5, "#101FA855"], [1.0, "#001FA855"]]
    }

    // ---- content ----------------------------------------------------------------------
    Flickable {
        id: flick
        anchors.fill: parent
        anchors.bottomMargin: root.keyboardCover
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * column.y)
        boundsBehavior: Flickable.StopAtBounds
        // Once laid out anew: the column centres itself in the new height first.
        // qmllint disable type
        // (Qt.callLater is a method, whatever the tool makes of its type)
        onHeightChanged: Qt.callLater(root.afterResize)
        // qmllint enable type
        BwScrollIndicator { flickable: flick }

        // Stacked by hand rather than by a layout, whose plugin and engine would cost the
        // start-up: on whole pixels as a layout snaps them, each height rounded up and each
        // centred part on a whole pixel.
        Item {
            id: column
            width: Math.min(flick.width - 48, 420)
            x: (flick.width - width) / 2
            // vertically centred when there is room, top-aligned with a margin otherwise
            y: Math.max(root.compact ? 20 : 36, (flick.height - implicitHeight) / 2)
            implicitHeight: secure.y + secure.height
            // Beside the form, on its side: the brand's share of the width.
            readonly property int brandWidth: Math.round(Math.min(300, (width - 32) * 0.4))
            // The logo, the title and the tagline, as stacked below.
            readonly property int brandHeight: logo.height + column.titleGap + title.height + 4 + tagline.height
            readonly property int titleGap: root.compact ? 8 : 14

            states: State {
                name: "sideways"
                when: root.sideways
                PropertyChanges {
                    target: column
                    width: Math.min(flick.width - 48, 820)
                    y: root.compact ? 16 : 36
                    implicitHeight: Math.max(column.brandHeight, secure.y + secure.height)
                }
                // Centred in what the view shows of the page at its top.
                PropertyChanges {
                    target: logo
                    x: Math.round((column.brandWidth - logo.width) / 2)
                    y: Math.max(0, Math.round((Math.min(flick.height - 2 * column.y, secure.y + secure.height) - column.brandHeight) / 2))
                }
                PropertyChanges { target: title; x: Math.round((column.brandWidth - title.width) / 2) }
                PropertyChanges { target: tagline; width: column.brandWidth }
                PropertyChanges { target: form; x: column.brandWidth + 32; y: 0; width: column.width - column.brandWidth - 32 }
                PropertyChanges { target: secure; x: form.x + Math.round((form.width - secure.width) / 2) }
            }

            FloatingLogo {
                id: logo
                x: Math.round((parent.width - width) / 2)
                width: Math.ceil(implicitWidth)
                height: Math.ceil(implicitHeight)
                compact: root.compact
            }

            Text {
                id: title
                x: Math.round((parent.width - width) / 2)
                y: logo.y + logo.height + column.titleGap
                width: Math.ceil(implicitWidth)
                height: Math.ceil(implicitHeight)
                text: "Brimwall"
                font.family: Theme.fontFamily
                font.pixelSize: root.compact ? 28 : 32
                font.bold: true
                font.letterSpacing: 0.5
                color: Theme.text
            }
            Text {
                id: tagline
                y: title.y + title.height + 4
                width: parent.width
                height: Math.ceil(implicitHeight)
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Keep watch over your protected server")
                font.family: Theme.fontFamily
                font.pixelSize: 14
                color: Theme.textMuted
            }

            CredentialsForm {
                id: form
                y: tagline.y + tagline.height + (root.compact ? 18 : 28)
                width: parent.width
                height: Math.ceil(implicitHeight)
                hint: root.hint
                // On its side, the strip over a keyboard is about as tall as the password
                // and Connect: closer together, they both fit.
                tight: root.sideways && root.keyboardCover > 0
                // qmllint disable type
                onTypingFieldChanged: if (root.keyboardCover > 0) Qt.callLater(root.reveal)
                // qmllint enable type
            }

            Row {
                id: secure
                x: Math.round((parent.width - width) / 2)
                y: form.y + form.height + (root.compact ? 14 : 22)
                width: Math.ceil(implicitWidth)
                height: Math.ceil(implicitHeight)
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "shield"; size: 14; color: Theme.textDim
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Encrypted connection to Brimwall")
                    font.family: Theme.fontFamily
                    font.pixelSize: 12
                    color: Theme.textDim
                }
            }
        }
    }

    // Flips the logo between its two states on the app's "startfloat" / "stopfloat" beat.
    AnimationController {
        objectName: "LogoAnimator"
        target: logo
        stateForTrigger: ({ "startfloat": "floating", "stopfloat": "resting" })
    }
}
