import QtQuick
import Tavrin.Ui

// A label whose size is given in device-independent pixels, fractions included (10.5,
// 11.5), like every other size in the window. Qt's pixel size is whole, so the size goes
// through points at the dots per inch Qt uses for fonts.
// The window's face has two weights, regular and bold, so a text asks for one of the two:
// semibold is drawn bold and medium regular anyway, and asking for a weight between would
// only have Qt set up the same face once more under that weight.
Text {
    property real size: 13
    font.pointSize: size * TextScale.pointsPerPixel
    color: Theme.text
    textFormat: Text.PlainText
}
