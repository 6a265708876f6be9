/*
 * Paints the program's pictures in code with QPainter. The logo is drawn in a 100 x 100 coordinate
 * space and scaled to any box. The sky is a vertical gradient, and each text block is set in its
 * own pixel size and weight. Logo renders the mark into a transparent square pixmap, and
 * ApplicationIcon gathers seven such sizes into one icon. StartNotice and Splash build fixed-size
 * pixmaps from sky, logo, text and shapes placed at fixed pixel positions. Each picture makes its
 * own painter, so the only thing the helpers share is the colour constants.
 */
#include "ui/art/Artwork.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace ui {

namespace {

// Shared by the logo background, the sky gradient and every lamp head, so the pictures keep one
// palette.
const QColor kNight(18, 32, 58);
const QColor kDusk(44, 78, 128);
const QColor kLamp(255, 214, 102);

// A pole with its head and a cone of light; the unit square scaled to `box`.
void PaintLogo(QPainter& p, const QRectF& box) {
    // save/restore brackets the transform, pen and brush changes, so a caller painting more after
    // the logo gets its own state back. For example, box (30,28,96,96) gives scale 0.96, which
    // maps logo point (50,30) to (78,56.8).
    p.save();
    p.translate(box.topLeft());
    p.scale(box.width() / 100.0, box.height() / 100.0);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kNight);
    p.drawRoundedRect(QRectF(0, 0, 100, 100), 18, 18);
    QPainterPath cone;
    cone.moveTo(50, 30);
    cone.lineTo(82, 88);
    cone.lineTo(46, 88);
    cone.closeSubpath();
    // The gradient runs from the cone's apex (50,30) to the midpoint of its base, ((82+46)/2, 88)
    // = (64,88), so the light fades from alpha 230 at the lamp to 20 at the ground.
    QLinearGradient glow(50, 30, 64, 88);
    glow.setColorAt(0, QColor(255, 230, 150, 230));
    glow.setColorAt(1, QColor(255, 230, 150, 20));
    p.setBrush(glow);
    p.drawPath(cone);
    p.setBrush(QColor(210, 220, 235));
    p.drawRect(QRectF(24, 24, 6, 66));  // pole
    p.drawRect(QRectF(24, 22, 30, 5));  // arm
    p.setBrush(kLamp);
    p.drawRoundedRect(QRectF(44, 24, 16, 7), 3, 3);  // head
    p.setPen(QPen(QColor(120, 200, 255), 3, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    // r takes the values 10, 16 and 22, giving three concentric arcs about (76,20). Each starts at
    // 200 degrees and spans 70; Qt counts arc angles in sixteenths of a degree, hence the * 16.
    for (int r = 10; r <= 22; r += 6) {  // the radio arcs
        p.drawArc(QRectF(76 - r, 20 - r, 2 * r, 2 * r), 200 * 16, 70 * 16);
    }
    p.restore();
}

// One line or block of text in its own size, weight and colour.
void PaintText(QPainter& p, const QRect& box, int flags, int pixelSize, bool bold,
               const QColor& colour, const QString& text) {
    // The font starts from the painter's current one, so its family is kept, but it stays set on
    // the painter afterwards. Each call therefore sets both size and weight rather than relying on
    // an earlier call.
    QFont font = p.font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(box, flags, text);
}

void PaintSky(QPainter& p, const QRect& r) {
    // The gradient runs from the top edge to the bottom edge of r, so it stretches to whatever
    // height it is given.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, kNight);
    sky.setColorAt(1, kDusk);
    p.fillRect(r, sky);
}

}  // namespace

QPixmap Artwork::Logo(int size) {
    QPixmap pixmap(size, size);
    // A new QPixmap's contents are undefined, so the fill is needed: the corners outside the
    // rounded square then stay see-through in the icon.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    PaintLogo(p, QRectF(0, 0, size, size));
    return pixmap;
}

QIcon Artwork::ApplicationIcon() {
    QIcon icon;
    // Several sizes let QIcon pick the closest bitmap for each use instead of scaling a single
    // one.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        icon.addPixmap(Logo(size));
    }
    return icon;
}

QPixmap Artwork::StartNotice() {
    // Twice the classic 369 x 277 so that the notice stays readable.
    QPixmap pixmap(738, 500);
    // PaintSky covers the whole pixmap first, so no transparent fill is needed here.
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    PaintSky(p, pixmap.rect());
    PaintLogo(p, QRectF(30, 28, 96, 96));

    PaintText(p, QRect(146, 34, 570, 50), Qt::AlignLeft | Qt::AlignVCenter, 38, true, Qt::white,
              QStringLiteral("Tarvek5 LED zed2"));
    PaintText(p, QRect(148, 84, 570, 30), Qt::AlignLeft | Qt::AlignVCenter, 17, false,
              QColor(190, 210, 240),
              QStringLiteral("Commissioning and service of outdoor LED luminaires"));

    // A near-opaque white panel (alpha 235) with a lamp-coloured border, so the notice text reads
    // black on light.
    const QRect panel(30, 150, 678, 320);
    p.setPen(QPen(kLamp, 2));
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawRoundedRect(panel, 12, 12);

    // The warning triangle.
    QPainterPath triangle;
    // The apex is at (86,176) and the base runs from 50 to 122 at y 238. The "!" box below spans
    // the same 50..122, so the mark centres under the apex.
    triangle.moveTo(86, 176);
    triangle.lineTo(122, 238);
    triangle.lineTo(50, 238);
    triangle.closeSubpath();
    p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kLamp);
    p.drawPath(triangle);
    PaintText(p, QRect(50, 186, 72, 52), Qt::AlignCenter, 40, true, Qt::black, QStringLiteral("!"));
    PaintText(p, QRect(140, 176, 550, 60), Qt::AlignLeft | Qt::AlignVCenter, 24, true,
              QColor(150, 20, 20), QStringLiteral("Safety notice"));

    const QString notice = QStringLiteral(
        "This program communicates with the luminaires by radio (Bluetooth).\n\n"
        "Heed every sign, instruction and safety rule of the site, including the "
        "restrictions on mobile phones and laptops in the safety zones around fuel "
        "dispensers.\n\n"
        "Commissioning is for certified professionals only, in strict accordance "
        "with local regulations and the rules of the site.");
    // Word wrap keeps the three paragraphs inside the 630-pixel width; the blank lines in the text
    // separate them.
    PaintText(p, QRect(56, 256, 630, 256), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, 18,
              false, QColor(20, 20, 20), notice);
    return pixmap;
}

QPixmap Artwork::Splash() {
    QPixmap pixmap(647, 399);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    PaintSky(p, pixmap.rect());
    // A row of street lights fading into the distance.
    for (int i = 0; i < 6; ++i) {
        // i runs 0..5, so scale goes 1.0, 0.86, ... 0.30 and x goes 60..535. At i = 5 the pole
        // height is 220 * 0.3 = 66 and the cone alpha is 90 * 0.3 = 27, so farther lights are
        // smaller and dimmer.
        const double scale = 1.0 - i * 0.14;
        const double x = 60 + i * 95;
        const double base = 360;
        const double height = 220 * scale;
        QPainterPath cone;
        // The apex sits 8 px below the pole top, under the lamp head, and the cone widens to
        // 0..90*scale along the ground line at y 360.
        cone.moveTo(x + 40 * scale, base - height + 8);
        cone.lineTo(x + 90 * scale, base);
        cone.lineTo(x + 0 * scale, base);
        cone.closeSubpath();
        QColor light(255, 225, 140, static_cast<int>(90 * scale));
        p.setPen(Qt::NoPen);
        p.setBrush(light);
        p.drawPath(cone);
        p.setBrush(QColor(200, 210, 225));
        p.drawRect(QRectF(x, base - height, 5 * scale, height));
        p.drawRect(QRectF(x, base - height - 2, 44 * scale, 4 * scale));
        p.setBrush(kLamp);
        p.drawRoundedRect(QRectF(x + 30 * scale, base - height, 18 * scale, 7 * scale), 2, 2);
    }
    // A ground band from y 360, where every pole and cone ends, to the bottom edge at 399.
    p.fillRect(QRect(0, 360, 647, 39), QColor(30, 34, 40));
    PaintLogo(p, QRectF(24, 22, 64, 64));
    PaintText(p, QRect(104, 22, 520, 40), Qt::AlignLeft | Qt::AlignVCenter, 34, true, Qt::white,
              QStringLiteral("Tarvek5 LED zed2"));
    PaintText(p, QRect(106, 62, 520, 24), Qt::AlignLeft | Qt::AlignVCenter, 15, false,
              QColor(190, 210, 240), QStringLiteral("Looking for luminaires in radio range..."));
    return pixmap;
}

}  // namespace ui
