import QtQuick
import Brimwall

// The servers connected to lately, newest first, as chips under the address field; a tap
// on one fills the field (through the app), a cross forgets it. Nothing shows while there
// are none. The app gives the list its rows (RecentServerList): one chip a row, as many
// as it keeps; each chip's buttons reach the app with the chip's row.
Item {
    id: recent
    objectName: "RecentServerList"
    property var model: null
    property var rowHandlers: ["OnClickRecentServer", "OnClickRemoveRecentServer"]
    signal rowClicked(string handler, int row)
    // After a chip has filled the address field: the password is what comes next.
    signal chosen()
    readonly property bool any: chips.count > 0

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
        Repeater {
            id: chips
            model: recent.model
            delegate: RecentServerChip {}
            // A chip's clicks go out through the list.
            onItemAdded: (index, item) => {
                const chip = item as RecentServerChip
                chip.rowClicked.connect(recent.rowClicked)
                chip.chosen.connect(recent.chosen)
            }
        }
    }
}
