import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Brimwall.Scene
import "components"

// Connection screen: server address and Brimwall password, with help sheets and the
// floating logo.
Item {
    id: root
    anchors.fill: parent
    focus: true

    Theme { id: theme }

    readonly property bool compact: height < 720
    readonly property string hint: qsTr("Enter your server's address and its Brimwall password.")

    // How the status line looks, read from the sentence the app wrote into it.
    readonly property string tone: {
        const t = statusText.text
        if (t === "" || t === hint) return "hint"
        if (t.indexOf("Checking") === 0) return "busy"
        if (t.indexOf("correct!") >= 0 && t.indexOf("incorrect") < 0) return "ok"
        return "error"
    }

    Component.onCompleted: ipField.forceActiveFocus()

    Keys.onEscapePressed: {
        if (ipportPanel.visible) ipportPanel.requestClose()
        else if (passwordPanel.visible) passwordPanel.requestClose()
    }

    // ---- background -------------------------------------------------------------------
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: theme.bgTop }
            GradientStop { position: 1.0; color: theme.bgBottom }
        }
    }
    Shape {
        id: topGlow
        anchors.horizontalCenter: parent.horizontalCenter
        y: -height * 0.45
        width: Math.max(root.width, root.height) * 1.1
        height: width
        ShapePath {
            strokeColor: "transparent"
            fillGradient: RadialGradient {
                centerX: topGlow.width / 2; centerY: topGlow.height / 2
                centerRadius: topGlow.width / 2
                focalX: centerX; focalY: centerY
                GradientStop { position: 0.0; color: "#3A1FA855" }
                GradientStop { position: 0.5; color: "#101FA855" }
                GradientStop { position: 1.0; color: "#001FA855" }
            }
            startX: 0; startY: topGlow.height / 2
            PathArc { x: topGlow.width; y: topGlow.height / 2; radiusX: topGlow.width / 2; radiusY: topGlow.height / 2 }
            PathArc { x: 0; y: topGlow.height / 2; radiusX: topGlow.width / 2; radiusY: topGlow.height / 2 }
        }
    }

    // ---- content ----------------------------------------------------------------------
    Flickable {
        id: flick
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 2 * column.y)
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator { }

        ColumnLayout {
            id: column
            width: Math.min(flick.width - 48, 420)
            x: (flick.width - width) / 2
            // vertically centred when there is room, top-aligned with a margin otherwise
            y: Math.max(root.compact ? 20 : 36, (flick.height - implicitHeight) / 2)
            spacing: 0

            // Floating logo. The animator flips its state between "floating" and "resting".
            Item {
                id: logoItem
                property real lift: 0
                property real glow: 0.3

                Layout.alignment: Qt.AlignHCenter
                implicitWidth: logo.width
                implicitHeight: logo.height + 22

                state: "resting"
                states: [
                    State { name: "floating"; PropertyChanges { target: logoItem; lift: 9; glow: 1 } },
                    State { name: "resting"; PropertyChanges { target: logoItem; lift: 0; glow: 0.3 } }
                ]
                transitions: Transition {
                    NumberAnimation { properties: "lift,glow"; duration: 1400; easing.type: Easing.InOutSine }
                }

                // ground shadow: shrinks and fades while the shield rises
                Shape {
                    id: shadow
                    anchors.horizontalCenter: parent.horizontalCenter
                    anchors.bottom: parent.bottom
                    width: logo.width * (0.8 - 0.2 * logoItem.lift / 9)
                    height: 14
                    opacity: 0.9 - 0.45 * logoItem.lift / 9
                    ShapePath {
                        strokeColor: "transparent"
                        fillGradient: RadialGradient {
                            centerX: shadow.width / 2; centerY: shadow.height / 2
                            centerRadius: shadow.width / 2
                            focalX: centerX; focalY: centerY
                            GradientStop { position: 0.0; color: "#CC000000" }
                            GradientStop { position: 1.0; color: "#00000000" }
                        }
                        startX: 0; startY: shadow.height / 2
                        PathArc { x: shadow.width; y: shadow.height / 2; radiusX: shadow.width / 2; radiusY: shadow.height / 2 }
                        PathArc { x: 0; y: shadow.height / 2; radiusX: shadow.width / 2; radiusY: shadow.height / 2 }
                    }
                }
                ShieldLogo {
                    id: logo
                    size: root.compact ? 78 : 104
                    glow: logoItem.glow
                    y: 4 - logoItem.lift
                }
            }

            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.compact ? 8 : 14
                text: "Brimwall"
                font.family: theme.fontFamily
                font.pixelSize: root.compact ? 28 : 32
                font.bold: true
                font.letterSpacing: 0.5
                color: theme.text
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 4
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: qsTr("Keep watch over your protected server")
                font.family: theme.fontFamily
                font.pixelSize: 14
                color: theme.textMuted
            }

            // ---- form card ----
            Rectangle {
                id: card
                Layout.fillWidth: true
                Layout.topMargin: root.compact ? 18 : 28
                implicitHeight: form.implicitHeight + 40
                radius: 20
                color: "#CC101914"
                border.width: 1
                border.color: theme.stroke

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
                            font.family: theme.fontFamily
                            font.pixelSize: 13
                            font.bold: true
                            color: theme.textMuted
                        }
                        HelpButton {
                            id: ipHelp
                            property var clickHandlers: ["OnClickIpPortHelp"]
                            Layout.rightMargin: -8
                            Accessible.name: qsTr("Help: server address")
                        }
                    }
                    BwTextField {
                        id: ipField
                        objectName: "ipinput"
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
                        font.family: theme.fontFamily
                        font.pixelSize: 12
                        color: theme.textDim
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        Layout.topMargin: 14
                        spacing: 0
                        Text {
                            Layout.fillWidth: true
                            text: qsTr("Brimwall password")
                            font.family: theme.fontFamily
                            font.pixelSize: 13
                            font.bold: true
                            color: theme.textMuted
                        }
                        HelpButton {
                            id: passwordHelp
                            property var clickHandlers: ["OnClickPasswordHelp"]
                            Layout.rightMargin: -8
                            Accessible.name: qsTr("Help: Brimwall password")
                        }
                    }
                    BwTextField {
                        id: passwordField
                        objectName: "input"
                        Layout.fillWidth: true
                        Layout.topMargin: 4
                        iconName: "lock"
                        trailingSpace: 36
                        placeholderText: qsTr("Password")
                        echoMode: TextInput.Password
                        passwordCharacter: "\u2022"
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
                        activeFocusOnTab: true
                        KeyNavigation.tab: submitButton
                        KeyNavigation.backtab: ipField
                        onAccepted: submitButton.clicked()
                        Accessible.name: qsTr("Brimwall password")

                        AbstractButton {
                            id: eye
                            readonly property bool revealed: passwordField.echoMode === TextInput.Normal
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            anchors.verticalCenter: parent.verticalCenter
                            implicitWidth: 44
                            implicitHeight: 44
                            focusPolicy: Qt.NoFocus
                            Accessible.name: revealed ? qsTr("Hide password") : qsTr("Show password")
                            onClicked: passwordField.echoMode = revealed ? TextInput.Password : TextInput.Normal
                            background: Rectangle {
                                anchors.fill: parent
                                anchors.margins: 6
                                radius: 10
                                color: eye.pressed ? theme.strokeStrong : "transparent"
                            }
                            contentItem: Item {
                                Icon {
                                    anchors.centerIn: parent
                                    name: eye.revealed ? "eyeOff" : "eye"
                                    size: 20
                                    color: eye.revealed ? theme.accent : theme.textDim
                                }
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

                    // status line
                    Rectangle {
                        id: statusBox
                        Layout.fillWidth: true
                        Layout.topMargin: 16
                        implicitHeight: Math.max(56, statusText.implicitHeight + 20)
                        radius: 12
                        color: root.tone === "error" ? "#26FF7A70"
                             : root.tone === "ok" ? "#1F2EDB72"
                             : root.tone === "busy" ? "#14F2C45A" : "transparent"
                        border.width: root.tone === "hint" ? 0 : 1
                        border.color: root.tone === "error" ? "#66FF7A70"
                                    : root.tone === "ok" ? "#662EDB72" : "#40F2C45A"
                        Behavior on color { ColorAnimation { duration: 160 } }

                        Icon {
                            id: statusIcon
                            x: root.tone === "hint" ? 2 : 12
                            anchors.verticalCenter: parent.verticalCenter
                            size: 18
                            name: root.tone === "error" ? "alert" : root.tone === "ok" ? "check"
                                : root.tone === "busy" ? "hourglass" : "info"
                            color: root.tone === "error" ? theme.danger : root.tone === "ok" ? theme.accent
                                 : root.tone === "busy" ? theme.warning : theme.textDim
                        }
                        Text {
                            id: statusText
                            objectName: "StatusText"
                            anchors.left: statusIcon.right
                            anchors.leftMargin: 10
                            anchors.right: parent.right
                            anchors.rightMargin: 12
                            anchors.verticalCenter: parent.verticalCenter
                            text: root.hint
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            maximumLineCount: 4
                            elide: Text.ElideRight
                            font.family: theme.fontFamily
                            font.pixelSize: 13
                            lineHeight: 1.15
                            color: root.tone === "error" ? "#FFB3AD" : root.tone === "ok" ? theme.accentSoft
                                 : root.tone === "busy" ? "#F6DA98" : theme.textMuted
                        }
                    }
                }
            }

            Row {
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: root.compact ? 14 : 22
                spacing: 8
                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "shield"; size: 14; color: theme.textDim
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTr("Encrypted connection to Brimwall")
                    font.family: theme.fontFamily
                    font.pixelSize: 12
                    color: theme.textDim
                }
            }
        }
    }

    // ---- help sheets ------------------------------------------------------------------
    HelpSheet {
        id: ipportPanel
        objectName: "ipportpanel"
        title: qsTr("Your server address")
        iconName: "pin"
        note: qsTr("Type the numeric address only: digits, dots and one colon before the port. Domain names and spaces are not accepted.")

        Text {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("Brimwall identifies your server by the public IP address and port that players connect to, written as IP:PORT, for example 203.0.113.7:25565.")
            font.family: theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.25
            color: theme.text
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

    HelpSheet {
        id: passwordPanel
        objectName: "passwordpanel"
        title: qsTr("Your Brimwall password")
        iconName: "key"
        note: qsTr("Keep this password private: it gives access to your server's protection figures. The app sends it only to Brimwall, to check it.")

        Text {
            Layout.fillWidth: true
            wrapMode: Text.WordWrap
            text: qsTr("This is your server's Brimwall panel password. It is not your game account, hosting or console password.")
            font.family: theme.fontFamily
            font.pixelSize: 14
            lineHeight: 1.25
            color: theme.text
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

    // Flips the logo between its two states on the app's "startfloat" / "stopfloat" beat.
    AnimationController {
        objectName: "LogoAnimator"
        target: logoItem
        stateForTrigger: ({ "startfloat": "floating", "stopfloat": "resting" })
    }
}
