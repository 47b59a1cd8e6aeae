import QtQuick
import QtQuick.Layouts
import Brimwall

// The form card: the server address with the recent servers under it, the Brimwall
// password, their help buttons, the submit button and the status line.
Rectangle {
    id: card
    required property string hint

    function focusAddress() { ipField.forceActiveFocus() }

    implicitHeight: form.implicitHeight + 40
    radius: 20
    color: "#CC101914"
    border.width: 1
    border.color: Theme.stroke

    ColumnLayout {
        id: form
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 20
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            Text {
                Layout.fillWidth: true
                text: qsTr("Server address")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: true
                color: Theme.textMuted
            }
            HelpButton {
                property var clickHandlers: ["OnClickIpPortHelp"]
                Layout.rightMargin: -8
                Layout.topMargin: -4
                Layout.bottomMargin: -4
                Accessible.name: qsTr("Help: server address")
            }
        }
        BwTextField {
            id: ipField
            inputName: "ipinput"
            Layout.fillWidth: true
            Layout.topMargin: 4
            iconName: "pin"
            placeholderText: "IP:PORT"
            focus: true
            activeFocusOnTab: true
            KeyNavigation.tab: passwordField
            KeyNavigation.backtab: submitButton
            onAccepted: submitButton.clicked()
            Accessible.name: qsTr("Server address, IP:PORT")
        }
        Text {
            Layout.fillWidth: true
            Layout.topMargin: 6
            text: qsTr("For example 203.0.113.7:25565")
            elide: Text.ElideRight
            font.family: Theme.fontFamily
            font.pixelSize: 12
            color: Theme.textDim
        }
        RecentServersRow {
            Layout.fillWidth: true
            onChosen: passwordField.forceActiveFocus()
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 14
            spacing: 0
            Text {
                Layout.fillWidth: true
                text: qsTr("Brimwall password")
                font.family: Theme.fontFamily
                font.pixelSize: 13
                font.bold: true
                color: Theme.textMuted
            }
            HelpButton {
                property var clickHandlers: ["OnClickPasswordHelp"]
                Layout.rightMargin: -8
                Layout.topMargin: -4
                Layout.bottomMargin: -4
                Accessible.name: qsTr("Help: Brimwall password")
            }
        }
        BwTextField {
            id: passwordField
            inputName: "input"
            Layout.fillWidth: true
            Layout.topMargin: 4
            iconName: "lock"
            trailingSpace: 36
            placeholderText: qsTr("Password")
            echoMode: TextInput.Password
            passwordCharacter: "\u2022"
            inputMethodHints: Qt.ImhSensitiveData + Qt.ImhNoPredictiveText + Qt.ImhNoAutoUppercase // + as |: see BwTextField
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
            Layout.fillWidth: true
            Layout.topMargin: 22
            text: qsTr("Connect")
            activeFocusOnTab: true
            KeyNavigation.tab: ipField
            KeyNavigation.backtab: passwordField
        }

        StatusLine {
            Layout.fillWidth: true
            Layout.topMargin: 16
            hint: card.hint
        }
    }
}
