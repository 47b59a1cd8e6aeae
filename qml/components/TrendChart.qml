import QtQuick
import QtQuick.Layouts
import Brimwall
import Brimwall.Scene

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
    // The figures on show are not current (no answer, the phone cut off or just back): the
    // latest value is the last known one, not now's.
    property bool stale: false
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


    Layout.fillWidth: true
    implicitWidth: 240
    implicitHeight: column.implicitHeight + 32
    radius: Theme.radius
    color: Theme.surface
    border.width: 1
    border.color: Theme.stroke
    Accessible.role: Accessible.Chart
    Accessible.name: card.empty ? card.title + ": " + qsTr("no samples")
                                : (card.stale ? qsTr("%1, %2: last %3, lowest %4, highest %5")
                                              : qsTr("%1, %2: now %3, lowest %4, highest %5"))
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
                // caption, value, muted
                model: [
                    [card.stale ? qsTr("LAST") : qsTr("NOW"), card.chart ? card.chart.current : "", card.stale],
                    [qsTr("MIN"), card.chart ? card.chart.min : "", false],
                    [qsTr("MAX"), card.chart ? card.chart.max : "", false]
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
                        color: caption.modelData[2] ? Theme.textMuted : Theme.text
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

                // Attacks, under everything else. The model keeps its rows while the range
                // moves on (only this item follows it), so a span that stays costs nothing;
                // a chart that does not show (its panel hidden) makes no items for them,
                // and makes them once it shows.
                Item {
                    x: -(card.chart ? card.chart.spanShift : 0) * plot.width
                    width: plot.width
                    height: plot.height
                    Repeater {
                        model: card.visible && card.chart ? card.chart.spans : null
                        // qmllint disable unqualified
                        // (delegates reach the chart and the plot by id: they are drawn in place)
                        delegate: Rectangle {
                            required property real from
                            required property real to
                            required property bool ongoing
                            x: from * plot.width
                            width: Math.max(2, (to - from) * plot.width)
                            height: plot.height
                            color: Qt.rgba(card.spanColor.r, card.spanColor.g, card.spanColor.b, ongoing ? 0.22 : 0.13)
                            Rectangle {
                                width: parent.width
                                height: 2
                                color: Qt.rgba(card.spanColor.r, card.spanColor.g, card.spanColor.b, 0.7)
                            }
                        }
                    }
                }

                Repeater {
                    model: card.chart ? card.chart.valueLabels.length : 0
                    delegate: Rectangle {
                        required property int index
                        readonly property real at: (card.chart.valueLabels[index] || {at: 0}).at
                        y: Math.min(plot.height - 1, at * plot.height)
                        width: plot.width
                        height: 1
                        color: Theme.stroke
                    }
                }
                Repeater {
                    model: card.chart ? card.chart.timeLabels.length : 0
                    delegate: Rectangle {
                        required property int index
                        readonly property real at: (card.chart.timeLabels[index] || {at: 0}).at
                        x: Math.min(plot.width - 1, at * plot.width)
                        width: 1
                        height: plot.height
                        color: Qt.rgba(Theme.stroke.r, Theme.stroke.g, Theme.stroke.b, 0.6)
                    }
                }

                // The band and the line, painted in the frame that shows a new chart and only
                // then (a little larger than the plot, for the line's round ends): the software
                // scene graph would stroke a shape's paths again in every frame that repaints
                // the plot, each frame of a page's fade among them.
                PaintedSparkline {
                    anchors.fill: parent
                    anchors.margins: -bleed
                    bleed: 2
                    lines: card.chart ? card.chart.lines : null
                    bands: card.chart ? card.chart.bands : null
                    lineColor: card.lineColor
                    bandColor: Qt.rgba(card.lineColor.r, card.lineColor.g, card.lineColor.b, 0.16)
                    lineWidth: 2
                }

                // A segment of one bucket has no line to draw.
                Repeater {
                    model: card.chart ? card.chart.dots.length : 0
                    delegate: Rectangle {
                        required property int index
                        readonly property var dot: card.chart.dots[index] || {x: 0, y: 0}
                        x: dot.x * plot.width - 2.5
                        y: dot.y * plot.height - 2.5
                        width: 5
                        height: 5
                        radius: 2.5
                        color: card.lineColor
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
                model: card.chart ? card.chart.valueLabels.length : 0
                delegate: Text {
                    required property int index
                    readonly property var label: card.chart.valueLabels[index] || {at: 0, text: ""}
                    width: frame.axisWidth - 8
                    y: Math.max(0, Math.min(plot.height - height, label.at * plot.height - height / 2))
                    horizontalAlignment: Text.AlignRight
                    text: label.text
                    elide: Text.ElideLeft
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    color: Theme.textDim
                }
            }
            Repeater {
                model: card.chart ? card.chart.timeLabels.length : 0
                delegate: Text {
                    required property int index
                    readonly property var label: card.chart.timeLabels[index] || {at: 0, text: ""}
                    x: plot.x + Math.max(0, Math.min(plot.width - width, label.at * plot.width - width / 2))
                    y: plot.height + 4
                    text: label.text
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
