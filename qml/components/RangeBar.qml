import QtQuick
import QtQuick.Controls.Basic

// The charts' four range buttons, one range for every chart (HistoryCharts). `selected` is
// the key of the range on show: bind it to a chart's `chart.range`. Tab reaches each
// button; Enter, Return and Space press it.
Row {
    id: bar
    property string selected: ""

    Theme { id: theme }

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Chart range")

    component RangeButton: AbstractButton {
        id: button
        property string key: ""
        property string handler: ""
        property var clickHandlers: [handler]
        readonly property bool current: bar.selected === key

        Theme { id: look }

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
            color: button.current ? Qt.rgba(look.accent.r, look.accent.g, look.accent.b, 0.16)
                 : button.pressed ? look.surfaceRaised : "transparent"
            border.width: button.visualFocus ? 2 : 1
            border.color: button.visualFocus ? look.accentSoft
                        : button.current ? Qt.rgba(look.accent.r, look.accent.g, look.accent.b, 0.55) : look.stroke
        }
        contentItem: Text {
            id: label
            text: button.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: look.fontFamily
            font.pixelSize: 13
            font.bold: true
            color: button.current ? look.accent : look.textMuted
        }
    }

    RangeButton { objectName: "range1h"; key: "1h"; handler: "OnClickRange1h"; text: qsTr("1H"); Accessible.name: qsTr("Last hour") }
    RangeButton { objectName: "range24h"; key: "24h"; handler: "OnClickRange24h"; text: qsTr("24H"); Accessible.name: qsTr("Last 24 hours") }
    RangeButton { objectName: "range7d"; key: "7d"; handler: "OnClickRange7d"; text: qsTr("7D"); Accessible.name: qsTr("Last 7 days") }
    RangeButton { objectName: "range30d"; key: "30d"; handler: "OnClickRange30d"; text: qsTr("30D"); Accessible.name: qsTr("Last 30 days") }
}
