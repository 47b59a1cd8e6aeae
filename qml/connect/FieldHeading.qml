import QtQuick
import Brimwall

// A field's label with its help button, stacked by hand on whole pixels as a layout would:
// as tall as the button less the 4 px it reaches over and under the row; the button
// reaches 8 px past the form's edge.
Item {
    id: heading
    property alias text: label.text
    // The help button's handler and its accessible name.
    property string helpHandler: ""
    property string helpName: ""

    height: Math.max(label.height, help.height - 8)

    Text {
        id: label
        y: Math.round((parent.height - height) / 2)
        width: parent.width - help.width + 8
        height: Math.ceil(implicitHeight)
        font.family: Theme.fontFamily
        font.pixelSize: 13
        font.bold: true
        color: Theme.textMuted
    }
    HelpButton {
        id: help
        property var clickHandlers: [heading.helpHandler]
        x: parent.width + 8 - width
        y: Math.round((parent.height - height + 8) / 2) - 4
        Accessible.name: heading.helpName
    }
}
