import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Brimwall

// The disconnect question's content (DisconnectSheet): what disconnecting does, and the
// two answers.
BottomSheet {
    id: sheet
    required property string serverAddress
    title: qsTr("Disconnect from this server?")
    iconName: "power"
    tone: Theme.danger
    closeHandlers: ["OnClickCancelDisconnect"]
    closeName: qsTr("Cancel")

    component SheetButton: Button {
        id: sheetButton
        property color tone: Theme.text
        property color fill: Theme.surfaceRaised
        Layout.fillWidth: true
        implicitHeight: 50
        focusPolicy: Qt.TabFocus
        font.family: Theme.fontFamily
        font.pixelSize: 15
        font.bold: true
        contentItem: Text {
            text: sheetButton.text
            font: sheetButton.font
            color: sheetButton.tone
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 12
            color: sheetButton.pressed ? Qt.darker(sheetButton.fill, 1.3) : sheetButton.fill
            border.width: sheetButton.visualFocus ? 2 : 1
            border.color: sheetButton.visualFocus ? Theme.accentSoft : Qt.rgba(sheetButton.tone.r, sheetButton.tone.g, sheetButton.tone.b, 0.4)
        }
    }

    Text {
        Layout.fillWidth: true
        text: sheet.serverAddress === ""
              ? qsTr("The dashboard stops watching this server.")
              : qsTr("The dashboard stops watching %1.").arg(sheet.serverAddress)
        textFormat: Text.PlainText
        wrapMode: Text.WrapAtWordBoundaryOrAnywhere
        font.family: Theme.fontFamily
        font.pixelSize: 14
        color: Theme.text
    }
    Text {
        Layout.fillWidth: true
        Layout.bottomMargin: 6
        text: qsTr("To watch it again, connect with its address and Brimwall password. "
                   + "Your alert settings and the server's history stay on this phone.")
        wrapMode: Text.WordWrap
        font.family: Theme.fontFamily
        font.pixelSize: 13
        color: Theme.textMuted
    }
    SheetButton {
        property var clickHandlers: ["OnClickConfirmDisconnect"]
        text: qsTr("Disconnect")
        tone: Theme.danger
        fill: Theme.dangerSoft
    }
    SheetButton {
        property var clickHandlers: ["OnClickCancelDisconnect"]
        text: qsTr("Cancel")
    }
}
