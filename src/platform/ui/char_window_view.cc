/*
 * Paints a character window from its model and runs the modal read over its fields and buttons.
 * The outer widget paints the title bar; the nested client widget paints lines, texts and figures
 * straight from the model, so a change to those needs only a repaint. Input widgets are different:
 * SyncControls has to rebuild them after a change, and Read works on what it built last. Read runs
 * a nested event loop, which a key, a button click, a stop, or the hiding or destruction of the
 * view ends.
 */
#include "platform/ui/char_window_view.h"

#include <QEventLoop>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QValidator>
#include <cmath>

#include "platform/ui/event_loops.h"
#include "platform/ui/qt_convert.h"

namespace ui {

namespace {

int Round(double v) { return static_cast<int>(std::lround(v)); }

// Turns every letter typed into upper case.
class UpperCase : public QValidator {
 public:
  using QValidator::QValidator;
  // Rewrites the text in place and accepts it, so a letter is converted rather than refused.
  State validate(QString& input, int&) const override {
    input = input.toUpper();
    return Acceptable;
  }
};

// The keys of a read: Escape ends it, Enter moves on or chooses.
class ReadKeys : public QObject {
 public:
  // Holds references to locals of Read and to the view's own widget lists, so it is meant to live
  // only for one read. `initial` is an index from 0, while `chosen` counts from 1 and stays 0 for
  // no choice.
  ReadKeys(QEventLoop& loop, std::vector<QLineEdit*>& fields, std::vector<QPushButton*>& buttons,
           int initial, int& chosen)
      : loop_(loop), fields_(fields), buttons_(buttons), initial_(initial), chosen_(chosen) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // A window released during the read is hidden at once.
    if (event->type() == QEvent::Hide && dynamic_cast<CharWindowView*>(watched) != nullptr) {
      loop_.quit();
      // The event is passed on, so the view still handles its own hiding; `chosen` is left as it
      // was, 0 unless a button was clicked.
      return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Escape) {
      loop_.quit();
      return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // With two fields and some buttons, Enter in field 0 focuses field 1, and Enter in field 1
    // focuses the initial button. The key is consumed in each case, so the line edit does not
    // handle it as well.
    for (size_t i = 0; i < fields_.size(); ++i) {
      if (watched != fields_[i]) continue;
      if (i + 1 < fields_.size()) {
        fields_[i + 1]->setFocus();
      } else if (!buttons_.empty()) {
        buttons_[static_cast<size_t>(initial_)]->setFocus();
      } else {
        chosen_ = 1;  // no button: Enter in the last field ends the read
        loop_.quit();
      }
      return true;
    }
    for (QPushButton* b : buttons_) {
      if (watched == b) {
        // The click runs the handler connected in Read, which sets `chosen` and quits the loop, so
        // Enter and the mouse take the same path.
        b->click();
        return true;
      }
    }
    return false;
  }

 private:
  QEventLoop& loop_;
  std::vector<QLineEdit*>& fields_;
  std::vector<QPushButton*>& buttons_;
  int initial_;
  int& chosen_;
};

}  // namespace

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
      // drawText takes the baseline, not the top, so the ascent is added to put the first line's
      // top at pixel 0.
      p.drawText(0, y + fm.ascent(), ToQString(line));
      y += fm.height();
    }
    const int char_w = std::max(1, fm.averageCharWidth());
    for (const TextItem& t : model_.texts()) {
      const QFont tf = ToQFont(t.font);
      p.setFont(tf);
      // The cell comes from the window's font but the ascent from the text's own, so a text in a
      // larger font still has its top at the given row.
      p.drawText(Round(t.col * char_w), Round(t.row * fm.height()) + QFontMetrics(tf).ascent(),
                 ToQString(t.text));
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
        // A QRect made from two points includes both: x from 10 to 19 is 10 pixels wide, and
        // fillRect covers exactly those.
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

// Place, paintEvent and CharWindows::PixelsOf all take the client area's offset from here; 0 means
// that the client fills the whole view.
int CharWindowView::title_height() const {
  if (model_.spec().title.empty()) return 0;
  return QFontMetrics(ToQFont(model_.spec().font)).height() + 4;
}

void CharWindowView::Place(int x, int y, int width, int height) {
  const int th = title_height();
  // With y 100 and a title height of 20, the view starts at 80 and the client at 20 within it,
  // which is 100 in the parent again.
  setGeometry(x, y - th, width, height + th);
  client_->setGeometry(0, th, width, height);
  update();
  client_->update();
}

void CharWindowView::SyncControls() {
  // Deleting a child widget also takes it off its Qt parent. The lists are cleared right after, so
  // they hold no pointers to deleted widgets.
  for (QLineEdit* f : fields_) delete f;
  for (QPushButton* b : buttons_) delete b;
  fields_.clear();
  buttons_.clear();
  initial_button_ = 0;
  const QFont font = ToQFont(model_.spec().font);
  const QFontMetrics fm(font);
  const int char_w = std::max(1, fm.averageCharWidth());
  for (const FieldItem& item : model_.fields()) {
    auto* field = new QLineEdit(client_);
    field->setFont(font);
    field->setMaxLength(std::max(1, item.length));
    if (item.upper) field->setValidator(new UpperCase(field));
    field->setGeometry(Round(item.col * char_w), Round(item.row * fm.height()),
                       std::max(1, item.shown) * char_w + 6, fm.height() + 4);
    field->show();
    fields_.push_back(field);
  }
  for (const ButtonsItem& row : model_.buttons()) {
    int x = Round(row.col * char_w);
    for (size_t i = 0; i < row.captions.size(); ++i) {
      auto* button = new QPushButton(ToQString(row.captions[i]), client_);
      button->setFont(font);
      const QSize hint = button->sizeHint();
      button->setGeometry(x, Round(row.row * fm.height()), hint.width(), hint.height());
      x += hint.width() + char_w;
      // `initial` counts from 1 within its own row, but initial_button_ indexes all rows together.
      // After a first row of 3 buttons, initial 2 in the second row gives index 3 + 1 = 4. When
      // several rows name an initial button, the last one wins.
      if (static_cast<int>(i) + 1 == row.initial) {
        initial_button_ = static_cast<int>(buttons_.size());
        button->setDefault(true);
      }
      button->show();
      buttons_.push_back(button);
    }
  }
}

runtime::ReadResult CharWindowView::Read(const std::vector<std::string>& fields) {
  // Fields beyond the given values keep the text they have, and surplus values are ignored.
  for (size_t i = 0; i < fields_.size() && i < fields.size(); ++i) {
    fields_[i]->setText(ToQString(fields[i]));
  }
  QEventLoop loop;
  int chosen = 0;
  std::vector<QMetaObject::Connection> connections;
  for (size_t i = 0; i < buttons_.size(); ++i) {
    // The index is captured by value, because each button needs its own number, and the locals by
    // reference. The number runs on across rows, as buttons_ does.
    connections.push_back(QObject::connect(buttons_[i], &QPushButton::clicked, &loop, [&, i] {
      chosen = static_cast<int>(i) + 1;
      loop.quit();
    }));
  }
  connections.push_back(QObject::connect(this, &QObject::destroyed, &loop, &QEventLoop::quit));
  ReadKeys keys(loop, fields_, buttons_, initial_button_, chosen);
  installEventFilter(&keys);
  for (QLineEdit* f : fields_) f->installEventFilter(&keys);
  for (QPushButton* b : buttons_) b->installEventFilter(&keys);
  window()->activateWindow();
  if (!fields_.empty()) fields_.front()->setFocus();
  else if (!buttons_.empty()) buttons_[static_cast<size_t>(initial_button_)]->setFocus();

  // Becomes null if the view is deleted while the loop runs, which is the only way to tell
  // afterwards whether members may still be used.
  QPointer<CharWindowView> self(this);
  {
    // The block limits the mark to the time the loop runs, during which ToolkitLoop::StopAll can
    // quit it. A stop overrides a button already clicked.
    ToolkitLoop marked(&loop);
    loop.exec();
    if (marked.stopped()) chosen = 0;  // as Escape
  }
  for (const QMetaObject::Connection& c : connections) QObject::disconnect(c);
  // The line edits went with the view, so the caller's own values are returned; nothing before
  // this check uses a member.
  if (self == nullptr) return runtime::ReadResult{0, fields};

  runtime::ReadResult result{chosen, {}};
  // Results follow the order of fields_, which is the order in which the fields were added to the
  // model.
  for (QLineEdit* f : fields_) {
    f->removeEventFilter(&keys);
    result.fields.push_back(ToUtf8(f->text()));
  }
  for (QPushButton* b : buttons_) b->removeEventFilter(&keys);
  removeEventFilter(&keys);
  return result;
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
