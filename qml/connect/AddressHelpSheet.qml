import QtQuick
import Brimwall
import Brimwall.Scene

// Help on the server address, shown by the address's "?" button. Made when first
// shown (DeferredPart): its paragraphs are laid out only then.
DeferredPart {
    id: sheet
    objectName: "ipportpanel"
    names: ["OnClickCloseCross"]
    anchors.fill: parent
    visible: false
    z: 10

    // For Escape: the cross's own press.
    function requestClose() { (sheet.item as HelpSheet)?.requestClose() }

    HelpSheet {
        title: qsTr("Your server address")
        iconName: "pin"
        note: qsTr("Type the numeric address only: digits, dots and one colon before the port. Domain names and spaces are not accepted.")

        Text {
            width: parent.width
            height: Math.ceil(implicitHeight)
            wrapMode: Text.WordWrap
            text: qsTr("Brimwall identifies your server by the public IP address and port that players connect to, written as IP:PORT, for example 203.0.113.7:25565.")
            font.family: Theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.25
            color: Theme.text
        }
        HelpStep {
            number: 1
            text: qsTr("<b>Hosted server:</b> open your host's control panel. The server overview lists its IP address and port.")
        }
        HelpStep {
            number: 2
            text: qsTr("<b>Your own machine:</b> use its public IP address and the port set in the server's (or proxy's) configuration file.")
        }
        HelpStep {
            number: 3
            text: qsTr("<b>Behind a proxy:</b> enter the address of the proxy that runs Brimwall, the one your players join.")
        }
    }
}
