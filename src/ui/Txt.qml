import QtQuick

// A label whose size is given in logical pixels, fractions included (10.5, 11.5): Qt's
// pixel size is whole, so it goes through points at Qt's 96 logical dots per inch.
Text {
    property real size: 13
    font.pointSize: size * 0.75
    color: Theme.text
    textFormat: Text.PlainText
}
