import QtQuick
import Brimwall

// The servers connected to lately, newest first, as chips under the address field; a tap
// on one fills the field (through the app), a cross forgets it. Nothing shows while there
// are none. The app shows and hides each chip, so this row itself always stays visible
// (a hidden row would hide its chips from the app's writes' effect too).
Item {
    id: recent
    // After a chip has filled the address field: the password is what comes next.
    signal chosen()
    readonly property bool any: chip1.visible

    implicitHeight: flow.y + flow.height

    // Made with the first chip: its font is one the screen has nowhere else, and setting
    // up a font costs start-up.
    Loader {
        id: heading
        visible: recent.any
        active: recent.any
        y: 10
        width: parent.width
        height: Math.ceil(implicitHeight) // a whole pixel, as a layout would give it
        sourceComponent: Text {
            text: qsTr("Recent servers")
            font.family: Theme.fontFamily
            font.pixelSize: 12
            font.bold: true
            color: Theme.textDim
        }
    }
    Flow {
        id: flow
        y: recent.any ? heading.y + heading.height + 4 : 0
        width: parent.width
        height: Math.ceil(implicitHeight)
        spacing: 6
        RecentServerChip { id: chip1; number: 1; maxWidth: flow.width; onChosen: recent.chosen() }
        RecentServerChip { number: 2; maxWidth: flow.width; onChosen: recent.chosen() }
        RecentServerChip { number: 3; maxWidth: flow.width; onChosen: recent.chosen() }
        RecentServerChip { number: 4; maxWidth: flow.width; onChosen: recent.chosen() }
        RecentServerChip { number: 5; maxWidth: flow.width; onChosen: recent.chosen() }
    }
}
