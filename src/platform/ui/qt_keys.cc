/*
 * Turns a Qt key event into the program's single integer code, trying the named keys first and the
 * typed text after that.
 */
#include "platform/ui/qt_keys_internal.h"

#include "platform/runtime/key_source.h"
#include "platform/ui/key_codes.h"

namespace ui {

int KeyCodeOf(const QKeyEvent& e) {
  switch (e.key()) {
    case Qt::Key_Escape: return key::kEscape;
    case Qt::Key_Return:
    case Qt::Key_Enter: return key::kEnter;
    case Qt::Key_Up: return key::kUp;
    case Qt::Key_Down: return key::kDown;
    case Qt::Key_Left: return key::kLeft;
    case Qt::Key_Right: return key::kRight;
    case Qt::Key_Home: return key::kHome;
    case Qt::Key_End: return key::kEnd;
    case Qt::Key_PageUp: return key::kPageUp;
    case Qt::Key_PageDown: return key::kPageDown;
    case Qt::Key_Delete: return key::kDelete;
    case Qt::Key_Tab: return key::kTab;
    case Qt::Key_Backspace: return key::kBackspace;
    default: break;
  }
  // Only a text of one character from 1 to 255 gives a code: 'é' gives 233, while '€' (U+20AC,
  // 8364) ends as kNone.
  const QString text = e.text();
  if (text.size() == 1 && text[0].unicode() > 0 && text[0].unicode() < 256) return text[0].unicode();
  return runtime::key::kNone;  // a modifier alone, or a key with no code
}

}  // namespace ui
