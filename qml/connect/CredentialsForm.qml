import QtQuick
import Brimwall

// The form card: the server address with the recent servers under it, the Brimwall
// password, their help buttons, the submit button and the status line.
Rectangle {
    id: card
    required property string hint

    // The field being typed in, if any, its heading, and the button that sends what was
    // typed: what the page keeps above the on-screen keyboard.
    readonly property Item typingField: ipField.activeFocus ? ipField : passwordField.activeFocus ? passwordField : null
    readonly property Item typingHeading: ipField.activeFocus ? addressHead : passwordField.activeFocus ? passwordHead : null
    readonly property BwButton submit: submitButton
    // The password and Connect closer together, for a page that must fit both into the
    // strip over a keyboard.
    property bool tight: false

    function focusAddress() { ipField.forceActiveFocus() }

    implicitHeight: form.implicitHeight + 40
    radius: 20
    color: "#CC101914"
    border.width: 1
    border.color: Theme.stroke

    // Stacked by hand rather than by a layout, whose plugin and engine would cost the
    // start-up: on whole pixels as a layout snaps them, each height rounded up and each
    // centred part on a whole pixel.
    Item {
        id: form
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        implicitHeight: status.y + status.height

        FieldHeading {
            id: addressHead
            width: parent.width
            text: qsTr("Server address")
            helpHandler: "OnClickIpPortHelp"
            helpName: qsTr("Help: server address")
        }
        BwTextField {
            id: ipField
            inputName: "ipinput"
            y: addressHead.height + 4
            width: parent.width
            iconName: "pin"
            placeholderText: "IP:PORT"
            // Digits, "." and ":" first (a keyboard's numbers-and-symbols view), Latin
            // letters only, nothing guessed or capitalised: an address is no word.
            inputMethodHints: Qt.ImhPreferNumbers + Qt.ImhLatinOnly + Qt.ImhNoPredictiveText + Qt.ImhNoAutoUppercase
            focus: true
            activeFocusOnTab: true
            KeyNavigation.tab: passwordField
            KeyNavigation.backtab: submitButton
            onAccepted: submitButton.clicked()
            Accessible.name: qsTr("Server address, IP:PORT")
        }
        Text {
            id: example
            y: ipField.y + ipField.height + 6
            width: parent.width
            height: Math.ceil(implicitHeight)
            text: qsTr("For example 203.0.113.7:25565")
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textDim
        }
        RecentServersRow {
            id: recent
            y: example.y + example.height
            width: parent.width
            height: Math.ceil(implicitHeight)
            onChosen: passwordField.forceActiveFocus()
        }

        FieldHeading {
            id: passwordHead
            y: recent.y + recent.height + 14
            width: parent.width
            text: qsTr("Brimwall password")
            helpHandler: "OnClickPasswordHelp"
            helpName: qsTr("Help: Brimwall password")
        }
        BwTextField {
            id: passwordField
            inputName: "input"
            y: passwordHead.y + passwordHead.height + 4
            width: parent.width
            iconName: "lock"
            trailingSpace: 36
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            passwordCharacter: "\u2022"
            // Hidden for the keyboard even while the eye shows it on screen: no key preview,
            // nothing learnt, guessed or capitalised. (+ as |: see BwTextField)
            inputMethodHints: Qt.ImhHiddenText + Qt.ImhSensitiveData + Qt.ImhNoPredictiveText + Qt.ImhNoAutoUppercase
            activeFocusOnTab: true
            KeyNavigation.tab: submitButton
            KeyNavigation.backtab: ipField
            onAccepted: submitButton.clicked()
            Accessible.name: qsTr("Brimwall password")

            BwButton {
                id: eye
                readonly property bool revealed: passwordField.echoMode === TextInput.Normal
                anchors.right: parent.right
                anchors.rightMargin: 4
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: 44
                implicitHeight: 44
                Accessible.name: revealed ? qsTr("Hide password") : qsTr("Show password")
                onClicked: passwordField.echoMode = revealed ? TextInput.Password : TextInput.Normal
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 6
                    radius: 10
                    color: eye.pressed ? Theme.strokeStrong : "transparent"
                }
                Icon {
                    anchors.centerIn: parent
                    name: eye.revealed ? "eyeOff" : "eye"
                    size: 20
                    color: eye.revealed ? Theme.accent : Theme.textDim
                }
            }
        }

        PrimaryButton {
            id: submitButton
            property var clickHandlers: ["OnClickRedeem"]
            y: passwordField.y + passwordField.height + (card.tight ? 8 : 22)
            width: parent.width
            text: qsTr("Connect")
            activeFocusOnTab: true
            KeyNavigation.tab: ipField
            KeyNavigation.backtab: passwordField
        }

        StatusLine {
            id: status
            y: submitButton.y + submitButton.height + 16
            width: parent.width
            height: Math.ceil(implicitHeight)
            hint: card.hint
        }
    }
}
