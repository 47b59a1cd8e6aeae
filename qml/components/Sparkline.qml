import QtQuick
import Brimwall
import Brimwall.Scene

// A compact trend without axes, as TrendChart draws it from the same `chart` (set by the
// app): the line, its band and the attacks shaded. Nothing moves by itself.
Item {
    id: spark
    property var chart: null
    property color lineColor: Theme.accent
    property color spanColor: Theme.danger
    readonly property bool empty: !chart || chart.empty


    implicitWidth: 160
    implicitHeight: 44
    Accessible.role: Accessible.Chart
    Accessible.name: empty ? qsTr("No samples yet")
                           : qsTr("%1: now %2, lowest %3, highest %4").arg(chart.rangeText).arg(chart.current)
                                 .arg(chart.min).arg(chart.max)


    // The model keeps its rows while the range moves on (only this item follows it), so a
    // span that stays costs nothing; a sparkline that does not show (its panel hidden)
    // makes no items for them, and makes them once it shows.
    // qmllint disable unqualified
    Item {
        x: -(spark.chart ? spark.chart.spanShift : 0) * spark.width
        width: spark.width
        height: spark.height
        Repeater {
            model: spark.visible && spark.chart ? spark.chart.spans : null
            delegate: Rectangle {
                required property real from
                required property real to
                x: from * spark.width
                width: Math.max(2, (to - from) * spark.width)
                height: spark.height
                radius: 2
                color: Qt.rgba(spark.spanColor.r, spark.spanColor.g, spark.spanColor.b, 0.16)
            }
        }
    }

    // The bottom of the value axis, or where a line would be when there is none yet.
    Rectangle {
        y: spark.height - 1
        width: spark.width
        height: 1
        color: Theme.stroke
    }

    // Paints in the frame that shows a new chart, and only then; a little larger than the
    // chart, for the line's round ends.
    PaintedSparkline {
        anchors.fill: parent
        anchors.margins: -bleed
        bleed: 2
        lines: spark.chart ? spark.chart.lines : null
        bands: spark.chart ? spark.chart.bands : null
        lineColor: spark.lineColor
        bandColor: Qt.rgba(spark.lineColor.r, spark.lineColor.g, spark.lineColor.b, 0.14)
        lineWidth: 1.6
    }

    Repeater {
        model: spark.chart ? spark.chart.dots.length : 0
        delegate: Rectangle {
            required property int index
            readonly property var dot: spark.chart.dots[index] || {x: 0, y: 0}
            x: dot.x * spark.width - 2
            y: dot.y * spark.height - 2
            width: 4
            height: 4
            radius: 2
            color: spark.lineColor
        }
    }
}
