import QtQuick
import QtQuick.Shapes
import Brimwall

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

    // The entries of one of the chart's lists, each with the line's size and colours:
    // delegates see only their model.
    function withSize(list) {
        const extras = { w: spark.width, h: spark.height, lineColor: spark.lineColor, spanColor: spark.spanColor }
        return list.map(entry => Object.assign({}, entry, extras))
    }

    Repeater {
        model: spark.withSize(spark.chart ? spark.chart.spans : [])
        delegate: Rectangle {
            required property var modelData
            x: modelData.from * modelData.w
            width: Math.max(2, (modelData.to - modelData.from) * modelData.w)
            height: modelData.h
            radius: 2
            color: Qt.rgba(modelData.spanColor.r, modelData.spanColor.g, modelData.spanColor.b, 0.16)
        }
    }

    // The bottom of the value axis, or where a line would be when there is none yet.
    Rectangle {
        y: spark.height - 1
        width: spark.width
        height: 1
        color: Theme.stroke
    }

    Shape {
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.samples: 4
        layer.smooth: true

        ShapePath {
            scale: Qt.size(spark.width, spark.height)
            strokeColor: "transparent"
            fillColor: Qt.rgba(spark.lineColor.r, spark.lineColor.g, spark.lineColor.b, 0.14)
            PathMultiline { paths: spark.chart ? spark.chart.bands : [] }
        }
        ShapePath {
            scale: Qt.size(spark.width, spark.height)
            strokeColor: spark.lineColor
            strokeWidth: 1.6
            fillColor: "transparent"
            joinStyle: ShapePath.RoundJoin
            capStyle: ShapePath.RoundCap
            PathMultiline { paths: spark.chart ? spark.chart.lines : [] }
        }
    }

    Repeater {
        model: spark.withSize(spark.chart ? spark.chart.dots : [])
        delegate: Rectangle {
            required property var modelData
            x: modelData.x * modelData.w - 2
            y: modelData.y * modelData.h - 2
            width: 4
            height: 4
            radius: 2
            color: modelData.lineColor
        }
    }
}
