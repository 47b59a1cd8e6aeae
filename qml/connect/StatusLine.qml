import QtQuick
import Brimwall

// The line under the submit button: the text the app writes (StatusText) and its look,
// which follows the state the app sets right after each text (CheckState). The default
// state shows the hint; then "checking" while the backend checks, "correct" after the
// correct verdict, "message" for anything the operator has to fix.
Rectangle {
    id: statusLine
    objectName: "CheckState"
    required property string hint

    implicitHeight: Math.max(56, statusText.implicitHeight + 20)
    radius: 12
    color: "transparent"
    border.width: 0
    Behavior on color { ColorAnimation { duration: 160 } }

    states: [
        State {
            name: "checking"
            PropertyChanges { target: statusLine; color: "#14F2C45A"; border.width: 1; border.color: "#40F2C45A" }
            PropertyChanges { target: statusIcon; x: 12; name: "hourglass"; color: Theme.warning }
            PropertyChanges { target: statusText; color: "#F6DA98" }
        },
        State {
            name: "correct"
            PropertyChanges { target: statusLine; color: "#1F2EDB72"; border.width: 1; border.color: "#662EDB72" }
            PropertyChanges { target: statusIcon; x: 12; name: "check"; color: Theme.accent }
            PropertyChanges { target: statusText; color: Theme.accentSoft }
        },
        State {
            name: "message"
            PropertyChanges { target: statusLine; color: "#26FF7A70"; border.width: 1; border.color: "#66FF7A70" }
            PropertyChanges { target: statusIcon; x: 12; name: "alert"; color: Theme.danger }
            PropertyChanges { target: statusText; color: "#FFB3AD" }
        }
    ]

    Icon {
        id: statusIcon
        x: 2
        anchors.verticalCenter: parent.verticalCenter
        size: 18
        name: "info"
        color: Theme.textDim
    }
    Text {
        id: statusText
        objectName: "StatusText"
        anchors.left: statusIcon.right
        anchors.leftMargin: 10
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: statusLine.hint
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 4
        elide: Text.ElideRight
        font.family: Theme.fontFamily
        font.pixelSize: 13
        lineHeight: 1.15
        color: Theme.textMuted
    }
}
