import QtQuick
import QtQuick.Controls.Basic

// One button of RangeBar: runs `handler` of HistoryCharts; marked while its range is on show.
AbstractButton {
    id: button
    property string handler: ""
    property bool current: false
    property var clickHandlers: [handler]

    Theme { id: theme }

    implicitWidth: Math.max(52, label.implicitWidth + 20)
    implicitHeight: 44
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.checkable: true
    Accessible.checked: current
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    background: Rectangle {
        radius: 12
        color: button.current ? Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.16)
             : button.pressed ? theme.surfaceRaised : "transparent"
        border.width: button.visualFocus ? 2 : 1
        border.color: button.visualFocus ? theme.accentSoft
                    : button.current ? Qt.rgba(theme.accent.r, theme.accent.g, theme.accent.b, 0.55) : theme.stroke
    }
    contentItem: Text {
        id: label
        text: button.text
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        font.family: theme.fontFamily
        font.pixelSize: 13
        font.bold: true
        color: button.current ? theme.accent : theme.textMuted
    }
}
