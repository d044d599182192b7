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
    // The keyboard focus ring: the highlight where it stands out by 3:1 (what WCAG asks of a
    // focus indicator) from both the window and the cards it is drawn on, which some dark
    // palettes' highlights do not; the text colour otherwise, which always does.
    readonly property color focus: contrast(palette.highlight, window) >= 3
                                   && contrast(palette.highlight, controlBackground) >= 3
                                   ? palette.highlight : text

    // WCAG's contrast ratio of two opaque colours, from 1 to 21.
    function contrast(a, b) {
        const la = luminance(a);
        const lb = luminance(b);
        return (Math.max(la, lb) + 0.05) / (Math.min(la, lb) + 0.05);
    }
    function luminance(c) {
        const linear = v => v <= 0.04045 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
        return 0.2126 * linear(c.r) + 0.7152 * linear(c.g) + 0.0722 * linear(c.b);
    }
}
