/*
 * Paints the workspace picture with QPainter: a white background, horizontal grid lines with their
 * labels at the left edge, then every visible element from the geometry the layout computed, with
 * its arrows, node label, grade lines and ID on top. paintWorkspace is the entry point: the grid
 * is drawn unshifted, then the painter is translated by the layout's scroll shift and the elements
 * are drawn in two passes, pipes first. renderReportPicture lays out a separate report-mode
 * Workspace from the screen's size settings and paints it into an image. paintGlyph reuses the
 * same glyph helpers to draw small button icons. The glyph helpers all work from an element
 * rectangle, the connection-line y and the band thickness s.
 */
#include "workspace/ui/workspace_painter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

#include "model/project.h"
#include "workspace/layout.h"

namespace vt {

namespace {

// Colours of the drawing.
const QColor kPipeBlue(0x1f, 0x4f, 0xd6);
const QColor kPipeEdge(0x0b, 0x1f, 0x5c);
const QColor kWater(0x4a, 0x86, 0xe8);
const QColor kWaterDeep(0x1f, 0x4f, 0xd6);
const QColor kSteel(0x4a, 0x55, 0x60);
const QColor kSteelLight(0x9a, 0xa7, 0xb3);
const QColor kInk(0x1a, 0x1a, 0x1a);
const QColor kTeal(0x00, 0x80, 0x80);
const QColor kSilver(0xc0, 0xc0, 0xc0);
const QColor kGridLine(0xd4, 0xd8, 0xdd);
const QColor kRed(0xd0, 0x21, 0x21);
const QColor kGreen(0x1e, 0x9e, 0x3a);
const QColor kPumpBody(0x2f, 0x8f, 0x6f);
const QColor kValveBody(0x5a, 0x6b, 0x7d);
const QColor kFvhBody(0xf0, 0xb4, 0x3c);

// Converts the layout's integer rectangle to the floating rectangle the painter helpers use.
QRectF toF(const IRect& r) { return QRectF(r.left, r.top, r.width, r.height); }

// Connection line of an element rectangle: the element's elevation lies a quarter of the element
// height above its bottom.
qreal connY(const QRectF& r, qreal elemH) { return r.top() + elemH - std::round(elemH * 0.25); }

// A piece of pipe band from x1 to x2, s thick and centred on y. min and fabs let callers pass the
// two ends in either order. The edge pen is a quarter of s but at least 1 px, so s = 8 gives a 2
// px edge.
void bandStub(QPainter& p, qreal x1, qreal x2, qreal y, qreal s) {
  p.setPen(QPen(kPipeEdge, std::max<qreal>(1.0, s / 4)));
  p.setBrush(kPipeBlue);
  p.drawRect(QRectF(std::min(x1, x2), y - s / 2, std::fabs(x2 - x1), s));
}

// A horizontal arrow filling rectangle r, pointing right (dir 1) or left.
void hArrow(QPainter& p, const QRectF& r, int dir, const QColor& c) {
  // A rectangle one pixel or less in either direction draws nothing.
  if (r.width() <= 1 || r.height() <= 1) return;
  // The head is the smaller of 45% of the width and 90% of the height, so a wide, flat rectangle
  // takes its head from the height: for 40 x 10 the head is min(18, 9) = 9.
  qreal y = r.center().y(), head = std::min(r.width() * 0.45, r.height() * 0.9);
  // The shaft is 28% of the height but never thinner than 1.5 px: a 10 px high rectangle gives
  // 2.8.
  qreal shaft = std::max<qreal>(1.5, r.height() * 0.28);
  QPolygonF poly;
  // Seven points: along the top of the shaft, up to the head's top corner, to the tip at the
  // middle of the far edge, and back along the bottom of the shaft.
  if (dir > 0) {
    qreal hx = r.right() - head;
    poly << QPointF(r.left(), y - shaft / 2) << QPointF(hx, y - shaft / 2) << QPointF(hx, r.top())
         << QPointF(r.right(), y) << QPointF(hx, r.bottom()) << QPointF(hx, y + shaft / 2)
         << QPointF(r.left(), y + shaft / 2);
  } else {
    qreal hx = r.left() + head;
    poly << QPointF(r.right(), y - shaft / 2) << QPointF(hx, y - shaft / 2) << QPointF(hx, r.top())
         << QPointF(r.left(), y) << QPointF(hx, r.bottom()) << QPointF(hx, y + shaft / 2)
         << QPointF(r.right(), y + shaft / 2);
  }
  // A thin outline darker than the fill keeps the arrow readable on blue pipe bands.
  p.setPen(QPen(c.darker(140), 0.8));
  p.setBrush(c);
  p.drawPolygon(poly);
}

// A vertical arrow: down into the system (dir 1) or up out of it (dir -1).
void vArrow(QPainter& p, const QRectF& r, int dir, const QColor& c) {
  if (r.width() <= 1 || r.height() <= 1) return;
  // The same sizing as hArrow with the axes swapped: the head is at most half the height and 90%
  // of the width.
  qreal x = r.center().x(), head = std::min(r.height() * 0.5, r.width() * 0.9);
  qreal shaft = std::max<qreal>(1.5, r.width() * 0.3);
  QPolygonF poly;
  // Pointing down, the tip lies at the middle of the bottom edge and the shaft starts at the top.
  if (dir > 0) {
    qreal hy = r.bottom() - head;
    poly << QPointF(x - shaft / 2, r.top()) << QPointF(x - shaft / 2, hy) << QPointF(r.left(), hy)
         << QPointF(x, r.bottom()) << QPointF(r.right(), hy) << QPointF(x + shaft / 2, hy)
         << QPointF(x + shaft / 2, r.top());
  } else {
    qreal hy = r.top() + head;
    poly << QPointF(x - shaft / 2, r.bottom()) << QPointF(x - shaft / 2, hy) << QPointF(r.left(), hy)
         << QPointF(x, r.top()) << QPointF(r.right(), hy) << QPointF(x + shaft / 2, hy)
         << QPointF(x + shaft / 2, r.bottom());
  }
  p.setPen(QPen(c.darker(140), 0.8));
  p.setBrush(c);
  p.drawPolygon(poly);
}

// ---- glyphs: each drawn in its element rectangle with the connection line at cy ----

void fittingGlyph(QPainter& p, const QRectF& r, qreal cy, qreal s) {
  qreal w = r.width(), h = r.height();
  bandStub(p, r.left() + 1, r.right() - 1, cy, s);
  // The body is 56% of the width, centred horizontally, and 40% of the height, centred on the
  // connection line.
  QRectF body(r.left() + w * 0.22, cy - h * 0.2, w * 0.56, h * 0.4);
  // A vertical gradient from light steel at the top to dark steel at the bottom.
  QLinearGradient g(body.topLeft(), body.bottomLeft());
  g.setColorAt(0, kSteelLight);
  g.setColorAt(1, kSteel);
  p.setPen(QPen(kInk, 1));
  p.setBrush(g);
  p.drawRoundedRect(body, 2, 2);
  // flanges
  for (qreal fx : {r.left() + w * 0.14, r.right() - w * 0.14 - w * 0.08}) {
    // One flange at 14% from each side, each 8% wide and 56% high, so they stand out above and
    // below the body.
    p.setBrush(kSteel);
    p.drawRect(QRectF(fx, cy - h * 0.28, w * 0.08, h * 0.56));
  }
}

// Two triangles meeting tip to tip at the centre of the connection line, a stem going up, and
// either a dome (control valve) or a flat bar (hand wheel) at the top of the stem.
void valveGlyph(QPainter& p, const QRectF& r, qreal cy, qreal s, bool actuator) {
  qreal w = r.width(), h = r.height();
  bandStub(p, r.left() + 1, r.right() - 1, cy, s);
  // Each triangle reaches 36% of the width to the side and spans 40% of the height.
  qreal cx = r.center().x(), half = h * 0.2, reach = w * 0.36;
  QPolygonF left, right;
  left << QPointF(cx - reach, cy - half) << QPointF(cx, cy) << QPointF(cx - reach, cy + half);
  right << QPointF(cx + reach, cy - half) << QPointF(cx, cy) << QPointF(cx + reach, cy + half);
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kValveBody);
  p.drawPolygon(left);
  p.drawPolygon(right);
  // The stem runs from the connection line up to 20% of the height below the rectangle's top.
  qreal top = r.top() + h * 0.12;
  p.drawLine(QPointF(cx, cy), QPointF(cx, top + h * 0.08));
  if (actuator) {  // diaphragm dome of a control valve
    QRectF dome(cx - w * 0.22, top - h * 0.06, w * 0.44, h * 0.28);
    QPainterPath path;
    // The path starts at the dome's left middle. A sweep of -180 degrees from 180 goes clockwise
    // over the top to the right middle, and closing the subpath adds the flat base, giving a half
    // dome.
    path.moveTo(dome.left(), dome.bottom() - dome.height() / 2);
    path.arcTo(dome, 180, -180);
    path.closeSubpath();
    p.setBrush(kValveBody.lighter(150));
    p.drawPath(path);
  } else {  // hand wheel
    // A thick, round-capped line, at least 1.5 px, stands for the hand wheel seen edge-on.
    p.setPen(QPen(kInk, std::max<qreal>(1.5, h * 0.06), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(cx - w * 0.22, top + h * 0.08), QPointF(cx + w * 0.22, top + h * 0.08));
  }
}

void pumpGlyph(QPainter& p, const QRectF& r, qreal cy, qreal s, bool right) {
  qreal w = r.width(), h = r.height();
  // The casing radius is 30% of the smaller side of the rectangle. Its centre sits 0.35 radius
  // above the connection line, so the suction stub runs into the lower part of the casing.
  qreal rad = std::min(w, h) * 0.3;
  qreal cx = r.center().x(), ccy = cy - rad * 0.35;
  // d mirrors the impeller triangle horizontally: +1 points it right, -1 left.
  int d = right ? 1 : -1;
  // suction on the line, discharge from the top of the casing toward the flow
  bandStub(p, right ? r.left() + 1 : cx, right ? cx : r.right() - 1, cy, s);
  // The discharge nozzle is s high with its top at the top of the casing. It runs from the centre
  // to the downstream edge.
  QRectF nozzle = right ? QRectF(cx, ccy - rad, r.right() - 1 - cx, s) : QRectF(r.left() + 1, ccy - rad, cx - r.left() - 1, s);
  p.setPen(QPen(kPipeEdge, std::max<qreal>(1.0, s / 4)));
  p.setBrush(kPipeBlue);
  p.drawRect(nozzle);
  // base
  QPolygonF base;
  // A trapezoid base that widens from under the casing to one pixel above the rectangle's bottom.
  base << QPointF(cx - rad * 0.7, ccy + rad * 0.6) << QPointF(cx + rad * 0.7, ccy + rad * 0.6)
       << QPointF(cx + rad * 1.05, r.bottom() - 1) << QPointF(cx - rad * 1.05, r.bottom() - 1);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kSteel);
  p.drawPolygon(base);
  // The gradient centre is offset up and to the left, giving the casing a highlight.
  QRadialGradient g(QPointF(cx - rad * 0.3, ccy - rad * 0.3), rad * 1.4);
  g.setColorAt(0, kPumpBody.lighter(150));
  g.setColorAt(1, kPumpBody);
  p.setBrush(g);
  p.drawEllipse(QPointF(cx, ccy), rad, rad);
  // impeller triangle pointing with the flow
  QPolygonF tri;
  // The triangle's tip lies at 0.6 radius toward the flow side. Its base lies at 0.45 radius on
  // the other side.
  tri << QPointF(cx - d * rad * 0.45, ccy - rad * 0.5) << QPointF(cx + d * rad * 0.6, ccy)
      << QPointF(cx - d * rad * 0.45, ccy + rad * 0.5);
  p.setBrush(Qt::white);
  p.setPen(QPen(kInk, 0.8));
  p.drawPolygon(tri);
}

void gaugeGlyph(QPainter& p, const QRectF& r, qreal cy, qreal s) {
  qreal w = r.width(), h = r.height();
  bandStub(p, r.left() + 1, r.right() - 1, cy, s);
  // The dial radius is 27% of the smaller side. Its centre sits one radius plus 4% of the height
  // below the top, so the dial touches nothing above.
  qreal cx = r.center().x(), rad = std::min(w, h) * 0.27;
  qreal dialY = r.top() + rad + h * 0.04;
  p.setPen(QPen(kInk, std::max<qreal>(1.5, s / 3)));
  // The stem runs from the top edge of the band up to the bottom of the dial.
  p.drawLine(QPointF(cx, cy - s / 2), QPointF(cx, dialY + rad));
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(cx, dialY), rad, rad);
  p.setPen(QPen(kInk, 0.8));
  // Five ticks at 210, 150, 90, 30 and -30 degrees, each from 60% to 80% of the radius. y is
  // subtracted because screen y grows downward.
  for (int i = 0; i <= 4; ++i) {
    qreal a = (210 - i * 60) * M_PI / 180.0;
    QPointF o(cx + std::cos(a) * rad * 0.8, dialY - std::sin(a) * rad * 0.8);
    QPointF in(cx + std::cos(a) * rad * 0.6, dialY - std::sin(a) * rad * 0.6);
    p.drawLine(in, o);
  }
  // The needle always points at 50 degrees and shows no reading.
  qreal a = 50 * M_PI / 180.0;
  p.setPen(QPen(kRed, 1.4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(cx, dialY), QPointF(cx + std::cos(a) * rad * 0.75, dialY - std::sin(a) * rad * 0.75));
}

void fvhGlyph(QPainter& p, const QRectF& r, qreal cy, qreal s) {
  qreal w = r.width(), h = r.height();
  bandStub(p, r.left() + 1, r.right() - 1, cy, s);
  // The body is 68% of the width, from 32% of the height above the connection line to 18% below
  // it.
  QRectF body(r.left() + w * 0.16, cy - h * 0.32, w * 0.68, h * 0.5);
  QLinearGradient g(body.topLeft(), body.bottomLeft());
  g.setColorAt(0, kFvhBody.lighter(125));
  g.setColorAt(1, kFvhBody);
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(g);
  p.drawRoundedRect(body, 3, 3);
  // a resistance zigzag across the body
  QPolygonF zig;
  // Seven points spread from 10% to 90% of the body width. The two end points lie on the body's
  // centre line, and the inner points alternate a quarter of the body height up (odd i) and down
  // (even i). For example, i = 1 sits at about 23% of the width, above the centre.
  int steps = 6;
  for (int i = 0; i <= steps; ++i) {
    qreal x = body.left() + body.width() * (0.1 + 0.8 * i / steps);
    qreal y = body.center().y() + (i % 2 ? -1 : 1) * body.height() * (i == 0 || i == steps ? 0 : 0.25);
    zig << QPointF(x, y);
  }
  p.setPen(QPen(kInk, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(zig);
}

// ---- supplies ----

// Water leaving the pipe's open end in three arcs.
void freeDischargeShape(QPainter& p, const ElementGeom& g, qreal s) {
  // supplyFirst means the supply starts the line, so its pipe leaves on the right. Otherwise the
  // pipe is on the left and everything is mirrored.
  const qreal L = g.rect.left, T = g.rect.top, w = g.rect.width, h = g.rect.height;
  const qreal W = w;
  const bool first = g.supplyFirst;
  const qreal mid = T + h / 2;
  // When first, the stub runs from 80% of the width to 2 px short of the right edge. Otherwise it
  // runs from 2 px past the left edge to 20% of the width.
  qreal x1 = first ? L + 0.8 * w : L + 2, x2 = first ? L + W - 2 : L + 0.2 * w;
  bandStub(p, x1, x2, mid, s);
  qreal ox = first ? L + 0.8 * w : L + 0.2 * w;
  // The water leaves the open end on the side away from the pipe: leftward (d = -1) when the
  // supply is first.
  int d = first ? -1 : 1;
  p.setPen(QPen(kWater, 1.8, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  // Three arcs are staggered vertically by 0.35 s. Each reaches further (25%, 37%, 49% of the
  // width) and falls lower (15%, 25%, 35% of the height below the middle).
  for (int i = 0; i < 3; ++i) {
    QPainterPath arc;
    qreal dy = (i - 1) * s * 0.35;
    arc.moveTo(ox, mid + dy);
    qreal reach = 0.25 * w + i * 0.12 * w;
    arc.quadTo(QPointF(ox + d * reach, mid + dy - h * 0.08), QPointF(ox + d * reach * 1.1, mid + h * 0.15 + i * h * 0.1));
    p.drawPath(arc);
  }
}

// A pressure source: a filled ellipse with a zigzag across it.
void forceMainShape(QPainter& p, const ElementGeom& g, qreal s, const QPen& ink) {
  const qreal L = g.rect.left, T = g.rect.top, w = g.rect.width, h = g.rect.height;
  const qreal W = w;
  const bool first = g.supplyFirst;
  const qreal mid = T + h / 2;
  // The ellipse is 60% of the rectangle in each direction, centred.
  QRectF ell(L + 0.2 * w, T + 0.2 * h, 0.6 * w, 0.6 * h);
  // The stub starts at the ellipse centre so the ellipse covers its inner end, and it goes out on
  // the side facing the line.
  if (first) bandStub(p, ell.center().x(), L + W - 2, mid, s);
  else bandStub(p, L + 2, ell.center().x(), mid, s);
  p.setPen(ink);
  QRadialGradient gr(ell.center() - QPointF(ell.width() * 0.2, ell.height() * 0.2), ell.width() * 0.7);
  gr.setColorAt(0, kWater);
  gr.setColorAt(1, kWaterDeep);
  p.setBrush(gr);
  p.drawEllipse(ell);
  qreal cx = L + w / 2;
  QPolygonF zig;
  // The zigzag is a fixed 24 x 12 px whatever the element size.
  zig << QPointF(cx - 12, mid + 6) << QPointF(cx - 6, mid - 6) << QPointF(cx, mid + 6) << QPointF(cx + 6, mid - 6)
      << QPointF(cx + 12, mid + 6);
  p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolyline(zig);
}

// Open and closed tanks: walls, the liquid and its surface, the pipe stub near the bottom; an open
// tank's surface is marked by a triangle, a closed tank has a lid.
void tankShape(QPainter& p, const ElementGeom& g, qreal s, const QPen& ink) {
  const qreal L = g.rect.left, T = g.rect.top, w = g.rect.width, h = g.rect.height;
  const qreal W = w, H = h;
  const bool first = g.supplyFirst;
  // The walls stand at 10% and 90% of the width.
  qreal xl = L + 0.1 * w, xr = L + 0.9 * w;
  // The tank floor sits half a band below the point 10 px above the rectangle's bottom. The open
  // top is 10 px below the rectangle's top.
  qreal top = T + 10, bottom = T + H - 10 + s / 2;
  qreal stubY = T + H - 20;
  // The surface lies 20 px below the top unless that would fall below the top of the pipe stub.
  // For a 40 px high rectangle, T + 20 is lower than the stub top at T + 20 - s/2, so the surface
  // moves up to the stub top.
  qreal surface = std::min(T + 20, stubY - s / 2);
  // liquid
  QRectF liquid(xl, surface, xr - xl, bottom - surface);
  QLinearGradient lg(liquid.topLeft(), liquid.bottomLeft());
  lg.setColorAt(0, kWater);
  lg.setColorAt(1, kWaterDeep);
  // The liquid is drawn first and without an outline, so the stub and the walls are painted over
  // it.
  p.setPen(Qt::NoPen);
  p.setBrush(lg);
  p.drawRect(liquid);
  if (first) bandStub(p, xr, L + W - 2, stubY, s);
  else bandStub(p, L + 2, xl, stubY, s);
  p.setPen(ink);
  p.setBrush(Qt::NoBrush);
  QPolygonF walls;
  walls << QPointF(xl, top) << QPointF(xl, bottom) << QPointF(xr, bottom) << QPointF(xr, top);
  p.drawPolyline(walls);
  // Only a closed tank gets a lid line across the top of its walls.
  if (g.supplyType == kClosedTank) p.drawLine(QPointF(xl, top), QPointF(xr, top));
  p.setPen(QPen(kPipeEdge, 1));
  p.drawLine(QPointF(xl, surface), QPointF(xr, surface));
  // An open tank gets a downward triangle whose apex sits 20 px below the top, at 35% of the
  // width. Its base is 15% of the width wide.
  if (g.supplyType == kOpenTank) {
    QPolygonF tri;
    tri << QPointF(L + 0.35 * w, T + 20) << QPointF(L + 0.275 * w, T + 20 - 0.15 * w)
        << QPointF(L + 0.425 * w, T + 20 - 0.15 * w);
    p.setPen(QPen(kInk, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::white);
    p.drawPolygon(tri);
  }
}

void supplyShape(QPainter& p, const ElementGeom& g, qreal s, bool report) {
  // The report picture draws the outlines with a heavier pen.
  QPen ink(kInk, report ? 2 : 1.6);
  // Any supply type other than free discharge and force main is drawn as a tank.
  switch (g.supplyType) {
    case kFreeDischarge:
      freeDischargeShape(p, g, s);
      break;
    case kForceMain:
      forceMainShape(p, g, s, ink);
      break;
    default:  // open (0) and closed (1) tanks
      tankShape(p, g, s, ink);
      break;
  }
}

// The line memberships of a shared node, in red over it.
void nodeLabel(QPainter& p, const ElementGeom& g, const QRectF& r, const QFont& labelFont,
               const QFontMetrics& labelFm) {
  // Centred over the element, with the text box ending at the element's top edge.
  QString label = QString::fromStdString(g.nodeLabel);
  p.setFont(labelFont);
  p.setPen(kRed);
  int tw = labelFm.horizontalAdvance(label);
  int th = labelFm.height();
  p.drawText(QRectF(r.center().x() - tw / 2.0, r.top() - th, tw, th), Qt::AlignCenter, label);
}

// The grade line across the element, the supply's dotted rise, the dotted pressure line.
void gradeOverlay(QPainter& p, const ElementGeom& g, const PaintStyle& st) {
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kTeal, st.report ? 2 : 1.4, Qt::SolidLine, Qt::RoundCap));
  // Each solid grade-line segment is drawn in teal, heavier in the report.
  for (const auto& sgm : g.hgl) p.drawLine(QPointF(sgm.a.x, sgm.a.y), QPointF(sgm.b.x, sgm.b.y));
  p.setPen(QPen(kTeal, 1, Qt::DotLine));
  for (const auto& sgm : g.hglDotted) p.drawLine(QPointF(sgm.a.x, sgm.a.y), QPointF(sgm.b.x, sgm.b.y));
  if (g.hasPressureLine) {
    p.setPen(QPen(QColor(0x9a, 0x9a, 0x9a), 1, Qt::DotLine));
    // Shifted half a pixel so the 1 px dotted line falls on a pixel column instead of straddling
    // two.
    p.drawLine(QPointF(g.pressureLine.a.x + 0.5, g.pressureLine.a.y), QPointF(g.pressureLine.b.x + 0.5, g.pressureLine.b.y));
  }
}

// The ID under the element on a light box, in two staggered rows.
void elementId(QPainter& p, const ElementGeom& g, const PaintStyle& st, const QFont& idFont,
               const QFontMetrics& idFm) {
  QString id = QString::fromStdString(g.id);
  p.setFont(idFont);
  int tw = idFm.horizontalAdvance(id), th = idFm.height();
  // Row 1 drops the ID one text height lower, so the IDs of neighbouring elements do not overlap.
  int row = g.idRow == 0 ? 0 : idFm.height();
  // The box is centred under the element, rounded to whole pixels, with its top at the element's
  // bottom plus the row offset.
  QRectF box(g.rect.left + std::round(g.rect.width / 2.0 - tw / 2.0), g.rect.bottom() + row, tw, th);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 255, 255, 220));
  // A nearly opaque white box, one pixel wider on each side, keeps the ID readable over grid
  // lines.
  p.drawRect(box.adjusted(-1, 0, 1, 0));
  p.setPen(st.report ? QColor(Qt::black) : st.idColor);
  p.drawText(box, Qt::AlignCenter, id);
}

void drawElement(QPainter& p, const Workspace& ws, const ElementGeom& g, const PaintStyle& st, const QFont& idFont,
                 const QFontMetrics& idFm, const QFont& labelFont, const QFontMetrics& labelFm) {
  // r is the element rectangle, s the band width and cy the connection-line y that the glyphs
  // share.
  const QRectF r = toF(g.rect);
  const qreal s = ws.BandWidth;
  const qreal cy = connY(r, ws.ElemHeight);
  // Elements are antialiased; paintWorkspace drew the grid with antialiasing off.
  p.setRenderHint(QPainter::Antialiasing, true);

  // A tagged element gets a teal frame 2 px inside its rectangle, drawn before the glyph so the
  // glyph lies over it.
  if (g.tagged) {
    p.setPen(QPen(kTeal, 2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(2, 2, -2, -2));
  }

  switch (g.type) {
    case kPipe: {
      QPolygonF poly;
      for (const auto& pt : g.band) poly << QPointF(pt.x, pt.y);
      // The pen is half the layout's band pen plus one, at least 1 px: a bandPen of 6 gives 4.
      p.setPen(QPen(kPipeEdge, std::max(1, g.bandPen / 2 + 1), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      p.setBrush(kPipeBlue);
      p.drawPolygon(poly);
      break;
    }
    case kFitting: fittingGlyph(p, r, cy, s); break;
    case kValve: valveGlyph(p, r, cy, s, isControlValve(g.valveCode)); break;
    case kPump: pumpGlyph(p, r, cy, s, g.pumpFacesRight); break;
    case kFVH: fvhGlyph(p, r, cy, s); break;
    case kGauge: gaugeGlyph(p, r, cy, s); break;
    case kSupply: supplyShape(p, g, s, st.report); break;
    default: break;
  }
  // Arrows, the node label, grade lines and the ID are drawn after the glyph so they lie on top.
  // The red arrow is inset 1 px in its own rectangle.
  if (g.redArrow != 0) hArrow(p, toF(g.arrowRect).adjusted(1, 1, -1, -1), g.redArrow, kRed);
  if (g.greenArrow != 0) vArrow(p, toF(g.markerRect), g.greenArrow, kGreen);
  // The flow arrow uses the same marker rectangle as the green arrow.
  if (g.flowArrow != 0) hArrow(p, toF(g.markerRect), g.flowArrow, kRed);

  if (!g.nodeLabel.empty()) nodeLabel(p, g, r, labelFont, labelFm);
  if (!g.hgl.empty() || !g.hglDotted.empty() || g.hasPressureLine) gradeOverlay(p, g, st);
  // IDs are always shown in the report. On screen they depend on the style's showIds.
  if ((st.showIds || st.report) && !g.id.empty()) elementId(p, g, st, idFont, idFm);
}

}  // namespace

void paintWorkspace(QPainter& p, const Workspace& ws, Project& /*pr*/, const PaintStyle& st) {
  // A laid-out picture width wins. When it is 0 or less, the client width is used.
  const int width = ws.pictureWidth > 0 ? ws.pictureWidth : ws.clientWidth;
  p.save();
  p.fillRect(QRectF(0, 0, width, ws.clientHeight), Qt::white);

  // Grid with its labels at the left edge.
  QFont scaleFont("Microsoft Sans Serif");
  // A larger scale font in the report.
  scaleFont.setPointSizeF(st.report ? 10 : 8);
  QFontMetrics scaleFm(scaleFont);
  p.setFont(scaleFont);
  // In the report the grid stops at 98% of the width.
  const int gridRight = st.report ? static_cast<int>(std::lround(0.98 * width)) : width;
  // Grid lines are drawn without antialiasing so one-pixel lines stay sharp.
  p.setRenderHint(QPainter::Antialiasing, false);
  for (const auto& gl : ws.grid) {
    p.setPen(QPen(st.report ? kSilver : kGridLine, st.report ? 2 : 1));
    p.drawLine(0, gl.y, gridRight, gl.y);
  }
  // All lines come first, so each label's white box covers the grid lines under it.
  for (const auto& gl : ws.grid) {
    QString label = QString::fromStdString(gl.label);
    // h is the label height used by the clamp below. With h = 14, DrawTop = 20 and clientHeight =
    // 300, a line at y = 22 would put the box at 15, so it is clamped to 20. A line at 295 gives
    // 288, clamped to 286. The max keeps the upper bound from falling below DrawTop when the
    // picture is shorter than DrawTop + h.
    int h = scaleFm.height();
    // Centred on its line, but never cut by the top or bottom edge of the picture.
    const double top = std::clamp(gl.y - h / 2.0, static_cast<double>(ws.DrawTop),
                                  std::max(static_cast<double>(ws.DrawTop), static_cast<double>(ws.clientHeight - h)));
    QRectF box(0, top, scaleFm.horizontalAdvance(label), h);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(box);
    p.setPen(st.report ? QColor(Qt::black) : st.idColor);
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, label);
  }

  // Only the elements scroll; the grid and its labels were drawn before the translation.
  p.translate(-ws.scrollShift(), 0);
  QFont idFont = st.idFont;
  // The ID font shrinks to 6 pt in the report. Node labels use the ID font's family in bold at 9
  // pt.
  if (st.report) idFont.setPointSizeF(6);
  QFontMetrics idFm(idFont);
  QFont labelFont = st.idFont;
  labelFont.setPointSizeF(9);
  labelFont.setBold(true);
  QFontMetrics labelFm(labelFont);
  // Pipes first so the glyphs of their neighbours sit on top of the band ends.
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& g : ws.elems) {
      // Pass 0 draws only pipes and pass 1 all other kinds. Elements not visible are skipped in
      // both passes.
      if (!g.visible || (g.type == kPipe) != (pass == 0)) continue;
      drawElement(p, ws, g, st, idFont, idFm, labelFont, labelFm);
    }
  // Undoes the translation and every pen, brush, font and hint set here.
  p.restore();
}

QImage renderReportPicture(Project& pr, const Workspace& screen, qreal dpr) {
  // A separate workspace, so the screen's scroll position and layout stay untouched. Only the
  // element size and pipe scale settings are carried over.
  Workspace ws;
  ws.reportMode = true;
  ws.ElemSize = screen.ElemSize;
  ws.PipePxPerUnit = screen.PipePxPerUnit;
  ws.pipeSlider = screen.pipeSlider;
  // The screen's client size is used, at least 1 x 1.
  ws.layout(pr, std::max(screen.clientWidth, 1), std::max(screen.clientHeight, 1), 0);
  // Very long lines: keep the image within what a painter can address.
  constexpr int kMaxPixels = 32000;
  // The picture width is capped at 32000 px.
  const int width = std::min(ws.pictureWidth, kMaxPixels);
  // The device pixel ratio stays at least 1 and at most what keeps width x dpr within 32000: for a
  // 16000 px picture, at most 2.
  dpr = std::clamp<qreal>(dpr, 1.0, static_cast<qreal>(kMaxPixels) / width);
  QImage img(QSize(width, ws.clientHeight) * dpr, QImage::Format_RGB32);
  img.setDevicePixelRatio(dpr);
  QPainter p(&img);
  PaintStyle st;
  st.report = true;
  st.idColor = Qt::black;
  paintWorkspace(p, ws, pr, st);
  return img;
}

void paintGlyph(QPainter& p, GlyphKind kind, const QRectF& r, bool facesRight) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  // The band is a fifth of the rectangle height, at least 3 px: a 30 px icon gets 6.
  qreal s = std::max<qreal>(3, std::round(r.height() / 5));
  // The whole rectangle stands for the element height, so the connection line is a quarter of it
  // above the bottom.
  qreal cy = connY(r, r.height());
  switch (kind) {
    case GlyphKind::Pipe: {
      QPolygonF poly;
      // The pipe icon is a band slanting up to the right.
      poly << QPointF(r.left() + 2, r.bottom() - s * 2.2) << QPointF(r.right() - 2, r.top() + s * 1.6)
           << QPointF(r.right() - 2, r.top() + s * 2.6) << QPointF(r.left() + 2, r.bottom() - s * 1.2);
      p.setPen(QPen(kPipeEdge, 1));
      p.setBrush(kPipeBlue);
      p.drawPolygon(poly);
      break;
    }
    case GlyphKind::Fitting: fittingGlyph(p, r, cy, s); break;
    // The valve icon always shows the hand wheel, never the dome.
    case GlyphKind::Valve: valveGlyph(p, r, cy, s, false); break;
    case GlyphKind::Pump: pumpGlyph(p, r, cy, s, facesRight); break;
    case GlyphKind::FVH: fvhGlyph(p, r, cy, s); break;
    case GlyphKind::Gauge: gaugeGlyph(p, r, cy, s); break;
    case GlyphKind::Supply: {
      ElementGeom g;
      g.rect = {static_cast<int>(r.left()), static_cast<int>(r.top()), static_cast<int>(r.width()),
                static_cast<int>(r.height())};
      g.supplyType = kOpenTank;
      g.supplyFirst = true;
      // A compact open tank for the button: scale the fixed 20-pixel margins down.
      p.translate(r.topLeft());
      p.scale(r.width() / 60.0, r.height() / 60.0);
      g.rect = {0, 0, 60, 60};
      // A band of 8 units, 4 px in a 30 px icon.
      supplyShape(p, g, 8, false);
      break;
    }
  }
  p.restore();
}

}  // namespace vt
