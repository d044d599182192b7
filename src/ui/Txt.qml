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
    // The text of a control, which says it in the control's own name.
    property bool labelsControl: false
    font.pointSize: size * TextScale.pointsPerPixel
    color: Theme.text
    textFormat: Text.PlainText
    // Read out as what it shows, so a translated text is read translated; while hidden it
    // is not there for a screen reader either, nor is a control's text read twice.
    Accessible.role: Accessible.StaticText
    Accessible.name: text
    Accessible.ignored: !visible || labelsControl
}
