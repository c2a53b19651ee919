#include "platform/ui/char_window_view.h"

#include <QFontMetrics>
#include <QPainter>

#include "platform/ui/qt_convert.h"

namespace ui {

class CharWindowView::Client : public QWidget {
 public:
  Client(const CharWindow& model, QWidget* parent) : QWidget(parent), model_(model) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const CharWindowSpec& spec = model_.spec();
    p.fillRect(rect(), ToQColor(spec.colours.back));
    const QFont font = ToQFont(spec.font);
    p.setFont(font);
    p.setPen(ToQColor(spec.colours.fore));
    const QFontMetrics fm(font);
    int y = 0;
    for (const std::string& line : model_.lines()) {
      p.drawText(0, y + fm.ascent(), ToQString(line));
      y += fm.height();
    }
    for (const Figure& f : model_.figures()) {
      QPen pen(ToQColor(f.colour));
      pen.setWidth(std::max(1, f.pen));
      pen.setCapStyle(Qt::SquareCap);
      pen.setJoinStyle(Qt::MiterJoin);
      if (f.kind == Figure::Kind::kLine) {
        p.setPen(pen);
        p.drawLine(f.x1, f.y1, f.x2, f.y2);
      } else {
        const QRect r(QPoint(f.x1, f.y1), QPoint(f.x2, f.y2));
        if (f.filled) p.fillRect(r, ToQColor(f.colour));
        else {
          p.setPen(pen);
          p.setBrush(Qt::NoBrush);
          // QPainter draws a rectangle one pixel wider and taller than given.
          p.drawRect(r.adjusted(0, 0, -1, -1));
        }
      }
    }
  }

 private:
  const CharWindow& model_;
};

CharWindowView::CharWindowView(const CharWindow& model, QWidget* parent)
    : QWidget(parent), model_(model), client_(new Client(model, this)) {}

int CharWindowView::title_height() const {
  if (model_.spec().title.empty()) return 0;
  return QFontMetrics(ToQFont(model_.spec().font)).height() + 4;
}

void CharWindowView::Place(int x, int y, int width, int height) {
  const int th = title_height();
  setGeometry(x, y - th, width, height + th);
  client_->setGeometry(0, th, width, height);
  update();
  client_->update();
}

void CharWindowView::paintEvent(QPaintEvent*) {
  const int th = title_height();
  if (th == 0) return;
  QPainter p(this);
  p.fillRect(0, 0, width(), th, QColor(0, 0, 128));
  p.setPen(Qt::white);
  QFont font = ToQFont(model_.spec().font);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRect(4, 0, width() - 8, th), Qt::AlignVCenter | Qt::AlignLeft,
             ToQString(model_.spec().title));
}

}  // namespace ui
