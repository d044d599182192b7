pragma Singleton
import QtQuick

// The window's colours. Everything but the accent and the status green comes from the
// system palette, so a dark palette gives a dark window.
QtObject {
    readonly property SystemPalette palette: SystemPalette { colorGroup: SystemPalette.Active }

    readonly property color accent: Qt.rgba(0.98, 0.52, 0.2, 1)
    readonly property color window: palette.window
    readonly property color text: palette.windowText
    // Label text one step back: the text colour at half strength.
    readonly property color secondary: Qt.rgba(text.r, text.g, text.b, 0.5)
    // Very faint text colour, for tracks.
    readonly property color quaternary: Qt.rgba(text.r, text.g, text.b, 0.12)
    // Fill of cards and lists, like a text field's background.
    readonly property color controlBackground: palette.base
    // Outlines and dividers.
    readonly property color separator: palette.mid
    // The palette has no green; a status dot needs one.
    readonly property color green: Qt.rgba(0.2, 0.78, 0.35, 1)
}
