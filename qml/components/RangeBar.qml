import QtQuick

// The charts' four range buttons, one range for every chart (HistoryCharts). `selected` is
// the key of the range on show: bind it to a chart's `chart.range`. Tab reaches each
// button; Enter, Return and Space press it.
Row {
    id: bar
    property string selected: ""

    spacing: 6
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("Chart range")

    RangeButton {
        handler: "OnClickRange1h"
        current: bar.selected === "1h"
        text: qsTr("1H")
        Accessible.name: qsTr("Last hour")
    }
    RangeButton {
        handler: "OnClickRange24h"
        current: bar.selected === "24h"
        text: qsTr("24H")
        Accessible.name: qsTr("Last 24 hours")
    }
    RangeButton {
        handler: "OnClickRange7d"
        current: bar.selected === "7d"
        text: qsTr("7D")
        Accessible.name: qsTr("Last 7 days")
    }
    RangeButton {
        handler: "OnClickRange30d"
        current: bar.selected === "30d"
        text: qsTr("30D")
        Accessible.name: qsTr("Last 30 days")
    }
}
