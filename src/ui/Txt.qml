import QtQuick
import Tavrin.Ui

// A label whose size is given in device-independent pixels, fractions included (10.5,
// 11.5), like every other size in the window. Qt's pixel size is whole, so the size goes
// through points at the dots per inch Qt uses for fonts.
Text {
    property real size: 13
    font.pointSize: size * TextScale.pointsPerPixel
    color: Theme.text
    textFormat: Text.PlainText
}
