import QtQuick
import Brimwall

// Dark, rounded input with an optional leading icon and room for a trailing button. Its
// own frame and placeholder around a bare TextInput: the style's TextField drew the same
// and cost the connection screen's start-up far more to make. The app binds the TextInput,
// named by `inputName`.
FocusScope {
    id: control
    property string inputName: ""
    property string iconName: ""
    property int trailingSpace: 0
    property string placeholderText: ""
    property alias text: input.text
    property alias echoMode: input.echoMode
    property alias passwordCharacter: input.passwordCharacter
    property alias inputMethodHints: input.inputMethodHints
    readonly property bool hovered: hover.hovered
    signal accepted()

    implicitWidth: 200
    implicitHeight: 52

    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: control.activeFocus ? Theme.surfaceRaised : Theme.surfaceSunken
        border.width: control.activeFocus ? 2 : 1
        border.color: control.activeFocus ? Theme.accent : (control.hovered ? Theme.strokeStrong : Theme.stroke)
        Behavior on color { ColorAnimation { duration: 120 } }

        Icon {
            visible: control.iconName !== ""
            name: control.iconName
            size: 20
            x: 15
            anchors.verticalCenter: parent.verticalCenter
            color: control.activeFocus ? Theme.accent : Theme.textDim
        }
    }

    // A press on the frame or the icon goes to the text, as on the field itself.
    MouseArea {
        anchors.fill: parent
        onPressed: input.forceActiveFocus(Qt.MouseFocusReason)
    }

    TextInput {
        id: input
        objectName: control.inputName
        x: control.iconName !== "" ? 46 : 16
        width: control.width - x - 14 - control.trailingSpace
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        // A long text scrolls inside its own strip, never over the icon or the button.
        clip: true
        focus: true
        verticalAlignment: TextInput.AlignVCenter
        font.family: Theme.fontFamily
        font.pixelSize: 16
        color: Theme.text
        selectByMouse: true
        selectionColor: Theme.accentDeep
        selectedTextColor: "#FFFFFF"
        // Distinct flags, so + is |; this Qt compiles + ahead of time but runs | interpreted,
        // and the interpreter's first lookup in Qt's enums cost start-up a millisecond.
        inputMethodHints: Qt.ImhNoPredictiveText + Qt.ImhNoAutoUppercase
        Accessible.name: control.Accessible.name
        onAccepted: control.accepted()

        Text {
            anchors.fill: parent
            text: control.placeholderText
            font: input.font
            color: Theme.textDim
            verticalAlignment: Text.AlignVCenter
            visible: !input.length && !input.preeditText
            elide: Text.ElideRight
        }
    }
}
