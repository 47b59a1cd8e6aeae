import QtQuick

// A button without the Controls module: the connection screen imports none of it, as
// loading and registering the module's types was the largest part of its start-up the
// bare window does not pay for. Mouse and touch (synthesised) through the MouseArea,
// Space, Return and Enter while it has the focus; `clicked` is what the binder connects.
Item {
    id: control
    signal clicked()
    readonly property alias pressed: area.pressed
    readonly property alias hovered: area.containsMouse
    // Takes the focus when pressed, as a control with a strong focus policy does; the focus
    // ring (visualFocus) is for the keyboard's focus only.
    property bool focusOnPress: false
    readonly property bool visualFocus: activeFocus && !pressFocus
    property bool pressFocus: false

    onActiveFocusChanged: if (!activeFocus) pressFocus = false
    Keys.onSpacePressed: clicked()
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    Accessible.role: Accessible.Button
    Accessible.onPressAction: clicked()

    MouseArea {
        id: area
        anchors.fill: parent
        hoverEnabled: true
        onPressed: {
            if (control.focusOnPress) {
                control.pressFocus = true
                control.forceActiveFocus()
            }
        }
        onClicked: control.clicked()
    }
}
