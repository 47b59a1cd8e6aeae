import QtQuick
import Brimwall

// The title bar: the burger button, the header the app writes and the pill that says how
// far the figures can be trusted (its word the app writes, its colour from the state).
Rectangle {
    id: topBar
    required property string freshness
    required property color freshnessColor
    required property bool menuShown

    // The burger's own press, for the keys that close the menu.
    function toggleMenu() { burgerButton.clicked() }

    height: 60
    color: Theme.bgTop

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.stroke
    }

    // Without the Controls module, which nothing else of the dashboard's first frame uses.
    // A tap handler takes a finger's touch as it comes, as the control did, where a mouse
    // area's synthesised presses would lose quick taps; Tab alone gives it the focus.
    Item {
        id: burgerButton
        property var clickHandlers: ["BurgerMenuClick", "OnClickBurgerHideOrShowPanel"]
        signal clicked()
        readonly property bool pressed: burgerTap.pressed
        readonly property bool visualFocus: activeFocus
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        width: 44
        height: 44
        activeFocusOnTab: true
        // A held key repeats; the menu toggles once per press.
        Keys.onSpacePressed: event => {
            if (!event.isAutoRepeat)
                clicked()
        }
        Accessible.role: Accessible.Button
        Accessible.name: topBar.menuShown ? qsTr("Close menu") : qsTr("Open menu")
        Accessible.onPressAction: clicked()

        TapHandler {
            id: burgerTap
            onTapped: burgerButton.clicked()
        }
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: burgerButton.pressed ? Theme.strokeStrong
                 : topBar.menuShown ? Theme.surfaceRaised : "transparent"
            border.width: burgerButton.visualFocus ? 2 : 0
            border.color: Theme.accentSoft
        }
        BurgerBars { anchors.fill: parent; open: topBar.menuShown }
    }

    // The brand over the header the app writes, 1 px apart, stacked by hand on whole pixels
    // as a layout would stack them: the first frame does without the layouts' plugin.
    Item {
        anchors.left: burgerButton.right
        anchors.leftMargin: 10
        anchors.right: statusBadge.left
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        implicitHeight: header.y + header.height
        Text {
            id: brand
            width: Math.ceil(implicitWidth)
            height: Math.ceil(implicitHeight)
            text: "BRIMWALL"
            font.family: Theme.fontFamily
            font.pixelSize: 10
            font.bold: true
            font.letterSpacing: 2
            color: Theme.accent
        }
        Text {
            id: header
            objectName: "Header"
            y: brand.height + 1
            // the whole pixels of the space between the burger and the pill
            width: Math.round(parent.width)
            height: Math.ceil(implicitHeight)
            text: "HOME"
            textFormat: Text.PlainText
            elide: Text.ElideRight
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 13
            font.family: Theme.fontFamily
            font.pixelSize: 17
            font.bold: true
            font.letterSpacing: 1
            color: Theme.text
        }
    }

    Rectangle {
        id: statusBadge
        anchors.right: parent.right
        anchors.rightMargin: 14
        anchors.verticalCenter: parent.verticalCenter
        width: badgeRow.implicitWidth + (topBar.width >= 350 ? 20 : 22)
        height: 30
        radius: 15
        color: Qt.rgba(topBar.freshnessColor.r, topBar.freshnessColor.g, topBar.freshnessColor.b, 0.12)
        border.width: 1
        border.color: Qt.rgba(topBar.freshnessColor.r, topBar.freshnessColor.g, topBar.freshnessColor.b, 0.35)
        Accessible.role: Accessible.StaticText
        Accessible.name: freshnessPill.text
        Row {
            id: badgeRow
            anchors.centerIn: parent
            spacing: 7
            // Still: a dot that pulsed would repaint an idle screen.
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8; height: 8; radius: 4
                color: topBar.freshnessColor
            }
            Text {
                id: freshnessPill
                objectName: "FreshnessPill"
                visible: topBar.width >= 350      // a bare dot on the narrowest phones
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Waiting")
                textFormat: Text.PlainText
                font.family: Theme.fontFamily
                font.pixelSize: 12
                font.bold: true
                color: topBar.freshness === "unknown" ? Theme.textMuted : topBar.freshnessColor
            }
        }
    }
}
