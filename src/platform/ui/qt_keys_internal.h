// The program's key code of a Qt key event. Only the window layer's own
// .cc files include this.
#ifndef PLATFORM_UI_QT_KEYS_INTERNAL_H_
#define PLATFORM_UI_QT_KEYS_INTERNAL_H_

#include <QKeyEvent>

namespace ui {

// runtime::key::kNone for a modifier alone or a key with no code.
int KeyCodeOf(const QKeyEvent& event);

}  // namespace ui

#endif  // PLATFORM_UI_QT_KEYS_INTERNAL_H_
