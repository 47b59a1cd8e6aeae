import QtQuick
import Brimwall
import Brimwall.Scene

// Help on the Brimwall password, shown by the password's "?" button. Made when first
// shown (DeferredPart): its paragraphs are laid out only then.
DeferredPart {
    id: sheet
    objectName: "passwordpanel"
    names: ["OnClickCloseCross"]
    anchors.fill: parent
    visible: false
    z: 10

    // For Escape: the cross's own press.
    function requestClose() { (sheet.item as HelpSheet)?.requestClose() }

    HelpSheet {
        title: qsTr("Your Brimwall password")
        iconName: "key"
        note: qsTr("Keep this password private: it gives access to your server's protection figures. The app sends it only to Brimwall, to check it.")

        Text {
            width: parent.width
            height: Math.ceil(implicitHeight)
            wrapMode: Text.WordWrap
            text: qsTr("This is your server's Brimwall panel password. It is not your game account, hosting or console password.")
            font.family: Theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.25
            color: Theme.text
        }
        HelpStep {
            number: 1
            text: qsTr("Open your server's console (or its latest log) after the Brimwall plugin has started.")
        }
        HelpStep {
            number: 2
            text: qsTr("The Brimwall plugin shows the <b>panel password</b> there, next to your server's details. Copy it exactly: letters are case-sensitive.")
        }
        HelpStep {
            number: 3
            text: qsTr("Can't find it? Restart the server and watch the console as Brimwall starts, or ask the server's owner.")
        }
    }
}
