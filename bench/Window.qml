import QtQuick
import QtQuick.Controls

// As small as a Controls window gets: a label, a field and a button, phone-sized.
ApplicationWindow {
    width: 390
    height: 844
    visible: true
    title: "baseline"
    color: "#050806"

    Column {
        anchors.centerIn: parent
        spacing: 12
        Label { text: "Baseline"; color: "white" }
        TextField { placeholderText: "IP:PORT"; width: 240 }
        Button { text: "Connect" }
        Label { objectName: "clock"; text: "-"; color: "white" }
    }
}
