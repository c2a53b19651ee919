/*
 * Draws each option picture with QPainter on a transparent square pixmap and hands it out as an
 * icon. OptionImage checks the number, and Draw sets up the painter and passes it to the one
 * function for that picture. The coordinates are pixels of the 16 x 16 grid, so a different
 * kOptionImageSize would need the shapes redrawn.
 */
#include "platform/ui/option_images_internal.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace ui {

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kFolder(230, 190, 70);
const QColor kBlue(60, 110, 190);

void Table(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  // With a one-pixel pen the outline reaches one pixel past the given size: it covers x 1 to 14
  // and y 2 to 13. The title strip below therefore starts at 2, 3 and is 12 wide, just inside the
  // frame.
  p.drawRect(1, 2, 13, 11);
  p.fillRect(2, 3, 12, 3, kBlue);
  for (int y : {8, 11}) p.drawLine(1, y, 14, y);
  for (int x : {5, 10}) p.drawLine(x, 6, x, 13);
}

void Report(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawPolygon(QPolygon({QPoint(3, 1), QPoint(10, 1), QPoint(13, 4), QPoint(13, 14), QPoint(3, 14)}));
  for (int y : {5, 7, 9, 11}) p.drawLine(5, y, 11, y);
}

void Program(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(1, 2, 13, 11);
  p.setPen(QPen(kBlue, 2));
  p.drawPolyline(QPolygon({QPoint(4, 5), QPoint(7, 8), QPoint(4, 11)}));
  p.drawLine(8, 11, 12, 11);
}

void Window(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(kPaper);
  p.drawRect(1, 2, 13, 11);
  p.fillRect(2, 3, 12, 2, kBlue);
  p.drawRect(3, 7, 4, 3);
}

void Help(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(QColor(250, 230, 120));
  p.drawEllipse(1, 1, 13, 13);
  p.setPen(QPen(kInk, 2));
  // Qt counts arcs in sixteenths of a degree, counter-clockwise from three o'clock. This one
  // starts at the left (180) and runs 240 degrees clockwise over the top to the lower right.
  p.drawArc(5, 3, 6, 6, 180 * 16, -240 * 16);
  p.drawLine(8, 9, 8, 10);
  p.drawPoint(8, 12);
}

void Folder(QPainter& p, bool open) {
  p.setPen(kInk);
  // The darker back is drawn first, so that the front drawn after it leaves only the tab and edges
  // showing.
  p.setBrush(kFolder.darker(115));
  p.drawPolygon(QPolygon({QPoint(1, 3), QPoint(6, 3), QPoint(7, 5), QPoint(14, 5), QPoint(14, 13), QPoint(1, 13)}));
  p.setBrush(kFolder);
  if (open) {
    p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 13), QPoint(1, 13)}));
  } else {
    p.drawRect(1, 6, 13, 7);
  }
}

void Command(QPainter& p) {
  p.setPen(kInk);
  p.setBrush(QColor(30, 30, 30));
  p.drawRect(1, 2, 13, 11);
  p.setPen(QPen(QColor(120, 230, 120), 1));
  p.drawText(QRect(2, 3, 12, 9), Qt::AlignLeft | Qt::AlignVCenter, ">_");
}

void Tool(QPainter& p) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(150, 150, 160));
  for (int i = 0; i < 8; ++i) {
    // Save and restore keep the turns from adding up: each tooth starts from the unrotated grid
    // and turns 45 * i degrees about the centre (8, 8).
    p.save();
    p.translate(8, 8);
    p.rotate(45.0 * i);
    p.drawRect(-1, -7, 2, 3);
    p.restore();
  }
  // Drawn after the teeth to cover their inner ends.
  p.drawEllipse(3, 3, 10, 10);
  p.setBrush(kPaper);
  p.drawEllipse(6, 6, 4, 4);
}

QPixmap Draw(int number) {
  QPixmap pixmap(kOptionImageSize, kOptionImageSize);
  // A new pixmap has undefined content, so it is filled before painting.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // Smoothing is for the round shapes; the straight lines of the others stay sharp without it.
  p.setRenderHint(QPainter::Antialiasing, number == kImageHelp || number == kImageTool);
  switch (number) {
    case kImageTable: Table(p); break;
    case kImageReport: Report(p); break;
    case kImageProgram: Program(p); break;
    case kImageWindow: Window(p); break;
    case kImageHelp: Help(p); break;
    case kImageOpenSubMenu: Folder(p, /*open=*/true); break;
    case kImageSubMenu: Folder(p, /*open=*/false); break;
    case kImageCommandWindow: Command(p); break;
    case kImageTool: Tool(p); break;
    default: break;
  }
  return pixmap;
}

}  // namespace

QIcon OptionImage(int number) {
  if (number < 0 || number >= kOptionImageCount) return QIcon();
  return QIcon(Draw(number));
}

}  // namespace ui
