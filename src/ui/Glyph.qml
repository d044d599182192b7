import QtQuick

// Small line drawings of our own that stand in for the symbol images the window names.
// `size` is the font size the symbol would be set in; the drawing fills about that square.
Canvas {
    id: glyph
    property string name
    property real size: 13
    property color color: Theme.text

    implicitWidth: Math.ceil(size * 1.15)
    implicitHeight: Math.ceil(size * 1.15)

    onNameChanged: requestPaint()
    onColorChanged: requestPaint()
    onSizeChanged: requestPaint()

    // A four-pointed star, filled.
    function star(ctx, s, cx, cy, r) {
        const k = r * 0.3;
        ctx.beginPath();
        ctx.moveTo(cx * s, (cy - r) * s);
        ctx.quadraticCurveTo((cx + k) * s, (cy - k) * s, (cx + r) * s, cy * s);
        ctx.quadraticCurveTo((cx + k) * s, (cy + k) * s, cx * s, (cy + r) * s);
        ctx.quadraticCurveTo((cx - k) * s, (cy + k) * s, (cx - r) * s, cy * s);
        ctx.quadraticCurveTo((cx - k) * s, (cy - k) * s, cx * s, (cy - r) * s);
        ctx.closePath();
        ctx.fill();
    }
    function line(ctx, s, pts) {
        ctx.beginPath();
        ctx.moveTo(pts[0] * s, pts[1] * s);
        for (let i = 2; i < pts.length; i += 2)
            ctx.lineTo(pts[i] * s, pts[i + 1] * s);
        ctx.stroke();
    }
    function arc(ctx, s, cx, cy, r, from, to) {
        ctx.beginPath();
        ctx.arc(cx * s, cy * s, r * s, from * Math.PI / 180, to * Math.PI / 180, false);
        ctx.stroke();
    }
    // A filled arrow head at (x, y) pointing in direction `deg`.
    function head(ctx, s, x, y, deg) {
        const a = deg * Math.PI / 180;
        const l = 0.2;
        ctx.beginPath();
        ctx.moveTo((x + Math.cos(a) * l * 0.6) * s, (y + Math.sin(a) * l * 0.6) * s);
        ctx.lineTo((x + Math.cos(a + 2.3) * l) * s, (y + Math.sin(a + 2.3) * l) * s);
        ctx.lineTo((x + Math.cos(a - 2.3) * l) * s, (y + Math.sin(a - 2.3) * l) * s);
        ctx.closePath();
        ctx.fill();
    }
    function rrect(ctx, s, x, y, w, h, r) {
        ctx.beginPath();
        ctx.roundedRect(x * s, y * s, w * s, h * s, r * s, r * s);
        ctx.stroke();
    }

    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const s = Math.min(width, height);
        ctx.strokeStyle = glyph.color;
        ctx.fillStyle = glyph.color;
        ctx.lineCap = "round";
        ctx.lineJoin = "round";
        ctx.lineWidth = Math.max(1.2, s * 0.085);
        switch (name) {
        case "wand.and.stars":
            ctx.lineWidth = Math.max(1.5, s * 0.11);
            line(ctx, s, [0.14, 0.86, 0.6, 0.4]);
            star(ctx, s, 0.74, 0.24, 0.2);
            star(ctx, s, 0.34, 0.2, 0.11);
            star(ctx, s, 0.82, 0.66, 0.1);
            break;
        case "sparkles":
            star(ctx, s, 0.42, 0.58, 0.38);
            star(ctx, s, 0.8, 0.2, 0.17);
            break;
        case "power":
            arc(ctx, s, 0.5, 0.55, 0.36, -60, 240);
            line(ctx, s, [0.5, 0.1, 0.5, 0.5]);
            break;
        case "clock":
            arc(ctx, s, 0.5, 0.5, 0.42, 0, 360);
            line(ctx, s, [0.5, 0.24, 0.5, 0.5, 0.68, 0.6]);
            break;
        case "clock.arrow.circlepath":
            arc(ctx, s, 0.52, 0.5, 0.4, 200, 520);
            head(ctx, s, 0.14, 0.36, 110);
            line(ctx, s, [0.52, 0.3, 0.52, 0.52, 0.67, 0.6]);
            break;
        case "exclamationmark.triangle":
            line(ctx, s, [0.5, 0.1, 0.93, 0.88, 0.07, 0.88, 0.5, 0.1]);
            line(ctx, s, [0.5, 0.38, 0.5, 0.6]);
            ctx.beginPath();
            ctx.arc(0.5 * s, 0.74 * s, 0.05 * s, 0, 2 * Math.PI);
            ctx.fill();
            break;
        case "internaldrive":
            rrect(ctx, s, 0.06, 0.28, 0.88, 0.46, 0.1);
            line(ctx, s, [0.18, 0.51, 0.5, 0.51]);
            ctx.beginPath();
            ctx.arc(0.76 * s, 0.51 * s, 0.06 * s, 0, 2 * Math.PI);
            ctx.fill();
            break;
        case "doc.text":
            line(ctx, s, [0.2, 0.08, 0.6, 0.08, 0.82, 0.3, 0.82, 0.92, 0.2, 0.92, 0.2, 0.08]);
            line(ctx, s, [0.34, 0.46, 0.68, 0.46]);
            line(ctx, s, [0.34, 0.62, 0.68, 0.62]);
            line(ctx, s, [0.34, 0.78, 0.56, 0.78]);
            break;
        case "trash":
            line(ctx, s, [0.12, 0.22, 0.88, 0.22]);
            line(ctx, s, [0.38, 0.22, 0.38, 0.1, 0.62, 0.1, 0.62, 0.22]);
            line(ctx, s, [0.22, 0.22, 0.28, 0.92, 0.72, 0.92, 0.78, 0.22]);
            line(ctx, s, [0.42, 0.38, 0.43, 0.76]);
            line(ctx, s, [0.58, 0.38, 0.57, 0.76]);
            break;
        case "hammer":
            ctx.lineWidth = Math.max(1.5, s * 0.12);
            line(ctx, s, [0.2, 0.9, 0.58, 0.42]);
            ctx.lineWidth = Math.max(2, s * 0.2);
            line(ctx, s, [0.36, 0.2, 0.84, 0.56]);
            break;
        case "arrow.triangle.2.circlepath":
            arc(ctx, s, 0.5, 0.5, 0.36, 200, 335);
            head(ctx, s, 0.83, 0.35, 70);
            arc(ctx, s, 0.5, 0.5, 0.36, 20, 155);
            head(ctx, s, 0.17, 0.65, 250);
            break;
        case "shippingbox":
            line(ctx, s, [0.1, 0.32, 0.24, 0.12, 0.76, 0.12, 0.9, 0.32, 0.9, 0.9, 0.1, 0.9, 0.1, 0.32, 0.9, 0.32]);
            line(ctx, s, [0.5, 0.12, 0.5, 0.48]);
            break;
        default:
            arc(ctx, s, 0.5, 0.5, 0.3, 0, 360);
            break;
        }
    }
}
