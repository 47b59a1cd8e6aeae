import QtQuick
import Brimwall

// A small capitalised heading over a group of dashboard items. Whoever stacks it gives it
// its width and the 8 px above it.
Text {
    font.family: Theme.fontFamily
    font.pixelSize: 11
    font.bold: true
    font.letterSpacing: 1.6
    color: Theme.textDim
}
