import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Brimwall

// A trend of one figure over the chosen range, as HistoryCharts draws it: `chart` is set by
// the app (src/qt/scene/QmlCharts.h gives its shape), everything here follows from it. The
// line breaks where nothing was sampled; the band around it spans each bucket's lowest and
// highest value; attacks are shaded. Nothing moves by itself: one frame per new chart.
Rectangle {
    id: card
    property var chart: null
    property string title: ""
    property color lineColor: Theme.accent
    property color spanColor: Theme.danger
    property bool showRangeBar: true
    property int plotHeight: 150
    readonly property bool empty: !chart || chart.empty

    // Wide enough for the longest value label: large counts must not be cut off.
    readonly property int axisWidth: Math.max(52, Math.ceil(axisMetrics.advanceWidth) + 12)
    TextMetrics {
        id: axisMetrics
        font.family: Theme.fontFamily
        font.pixelSize: 10
        text: {
            let longest = ""
            for (const label of (card.chart ? card.chart.valueLabels : []))
                if (label.text.length > longest.length)
                    longest = label.text
            return longest
        }
    }

    // The entries of one of the chart's lists, each with the plot's size and colours.
    function withPlot(list) {
        const extras = { plotWidth: plot.width, plotHeight: plot.height, axisWidth: frame.axisWidth,
                         lineColor: card.lineColor, spanColor: card.spanColor }
        return list.map(entry => Object.assign({}, entry, extras))
    }

    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius
    color: Theme.surface
    border.width: 1
    border.color: Theme.stroke
    Accessible.role: Accessible.Chart
    Accessible.name: card.empty ? card.title + ": " + qsTr("no samples")
                                : qsTr("%1, %2: now %3, lowest %4, highest %5")
                                      .arg(card.title).arg(chart.rangeText).arg(chart.current).arg(chart.min).arg(chart.max)

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Text {
                Layout.fillWidth: true
                text: card.title
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 15
                font.bold: true
                color: Theme.text
            }
            Text {
                Layout.fillWidth: true
                text: card.chart ? card.chart.rangeText : ""
                elide: Text.ElideRight
                font.family: Theme.fontFamily
                font.pixelSize: 12
                color: Theme.textMuted
            }
        }

        // Of the whole range: the latest value, the lowest and the highest; they wrap where
        // long figures meet a narrow screen.
        Flow {
            Layout.fillWidth: true
            spacing: 28
            Repeater {
                model: [
                    [qsTr("NOW"), card.chart ? card.chart.current : ""],
                    [qsTr("MIN"), card.chart ? card.chart.min : ""],
                    [qsTr("MAX"), card.chart ? card.chart.max : ""]
                ]
                delegate: Column {
                    id: caption
                    required property var modelData
                    spacing: 1
                    Text {
                        text: caption.modelData[0]
                        font.family: Theme.fontFamily
                        font.pixelSize: 10
                        font.bold: true
                        font.letterSpacing: 1.2
                        color: Theme.textDim
                    }
                    Text {
                        text: caption.modelData[1] !== "" ? caption.modelData[1] : "\u2014"
                        font.family: Theme.fontFamily
                        font.pixelSize: 15
                        font.bold: true
                        color: Theme.text
                    }
                }
            }
        }

        Item {
            id: frame
            readonly property int axisWidth: card.axisWidth
            readonly property int timeHeight: 18
            Layout.fillWidth: true
            implicitHeight: card.plotHeight + timeHeight

            Item {
                id: plot
                x: frame.axisWidth
                width: frame.width - frame.axisWidth
                height: card.plotHeight
                clip: true

                // Attacks, under everything else.
                Repeater {
                    // Delegates see only their model: what they need of the chart comes with it.
                    model: card.withPlot(card.chart ? card.chart.spans : [])
                    delegate: Rectangle {
                        id: span
                        required property var modelData
                        x: modelData.from * modelData.plotWidth
                        width: Math.max(2, (modelData.to - modelData.from) * modelData.plotWidth)
                        height: modelData.plotHeight
                        color: Qt.rgba(modelData.spanColor.r, modelData.spanColor.g, modelData.spanColor.b,
                                       modelData.ongoing ? 0.22 : 0.13)
                        Rectangle {
                            width: parent.width
                            height: 2
                            color: Qt.rgba(span.modelData.spanColor.r, span.modelData.spanColor.g,
                                           span.modelData.spanColor.b, 0.7)
                        }
                    }
                }

                Repeater {
                    model: card.withPlot(card.chart ? card.chart.valueLabels : [])
                    delegate: Rectangle {
                        required property var modelData
                        y: Math.min(modelData.plotHeight - 1, modelData.at * modelData.plotHeight)
                        width: modelData.plotWidth
                        height: 1
                        color: Theme.stroke
                    }
                }
                Repeater {
                    model: card.withPlot(card.chart ? card.chart.timeLabels : [])
                    delegate: Rectangle {
                        required property var modelData
                        x: Math.min(modelData.plotWidth - 1, modelData.at * modelData.plotWidth)
                        width: 1
                        height: modelData.plotHeight
                        color: Qt.rgba(Theme.stroke.r, Theme.stroke.g, Theme.stroke.b, 0.6)
                    }
                }

                Shape {
                    anchors.fill: parent
                    // The GL path renderer of Qt 6.4 does not antialias by itself; the software
                    // one draws through QPainter, which does.
                    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
                    layer.samples: 4
                    layer.smooth: true

                    ShapePath {
                        scale: Qt.size(plot.width, plot.height)
                        strokeColor: "transparent"
                        fillColor: Qt.rgba(card.lineColor.r, card.lineColor.g, card.lineColor.b, 0.16)
                        PathMultiline { paths: card.chart ? card.chart.bands : [] }
                    }
                    ShapePath {
                        scale: Qt.size(plot.width, plot.height)
                        strokeColor: card.lineColor
                        strokeWidth: 2
                        fillColor: "transparent"
                        joinStyle: ShapePath.RoundJoin
                        capStyle: ShapePath.RoundCap
                        PathMultiline { paths: card.chart ? card.chart.lines : [] }
                    }
                }

                // A segment of one bucket has no line to draw.
                Repeater {
                    model: card.withPlot(card.chart ? card.chart.dots : [])
                    delegate: Rectangle {
                        required property var modelData
                        x: modelData.x * modelData.plotWidth - 2.5
                        y: modelData.y * modelData.plotHeight - 2.5
                        width: 5
                        height: 5
                        radius: 2.5
                        color: modelData.lineColor
                    }
                }

                Text {
                    anchors.centerIn: parent
                    visible: card.empty
                    text: qsTr("No samples in this range yet")
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    color: Theme.textDim
                }
            }

            Repeater {
                model: card.withPlot(card.chart ? card.chart.valueLabels : [])
                delegate: Text {
                    required property var modelData
                    width: modelData.axisWidth - 8
                    y: Math.max(0, Math.min(modelData.plotHeight - height, modelData.at * modelData.plotHeight - height / 2))
                    horizontalAlignment: Text.AlignRight
                    text: modelData.text
                    elide: Text.ElideLeft
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.textDim
                }
            }
            Repeater {
                model: card.withPlot(card.chart ? card.chart.timeLabels : [])
                delegate: Text {
                    required property var modelData
                    x: modelData.axisWidth
                       + Math.max(0, Math.min(modelData.plotWidth - width, modelData.at * modelData.plotWidth - width / 2))
                    y: modelData.plotHeight + 4
                    text: modelData.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.textDim
                }
            }
        }

        RangeBar {
            visible: card.showRangeBar
            Layout.alignment: Qt.AlignHCenter
            selected: card.chart ? card.chart.range : ""
        }
    }
}
