import QtQuick
import QtQuick.Layouts
import Brimwall

// A small capitalised heading over a group of dashboard items.
Text {
    Layout.fillWidth: true
    Layout.topMargin: 8
    font.family: Theme.fontFamily
    font.pixelSize: 11
    font.bold: true
    font.letterSpacing: 1.6
    color: Theme.textDim
}
