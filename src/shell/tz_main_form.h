// TZMainForm: the main window. A form of 300 x 334 pixels, centred,
// captioned with tz_mnu_tit, whose one member, the tree TZTViewc, shows the
// menu table's options and runs the program of the option chosen.
//
// The window has its own table environment, started at the engine's
// defaults (tables open shared): its menu table and the tables that the
// programs of its options open belong to it, and so do the settings of its
// load step. Every option runs with that environment in force
// (shell::TableSession); the reorganization window puts the main
// program's back for itself.
//
//   Load        files are overwritten without asking; the date format of
//               tz_global_date, when it is a text that names one
//   Init        N.DBM opened without its index file; AddItem1("_MAIN", N,
//               1), up to kMaxTreeOptions options (a sub-menu named in many
//               places is shown in each: those beyond are left out, and a
//               box says so); the tree's layout and load; no pad in the
//               menu bar; APPHLP.HLP as the help file when it exists
//   KeyPress    (key preview) the arrows move in the tree
//   OptionSelected(key)  type-ahead emptied; the program of that name run
//               (a failure is reported and the window goes on); after
//               "TZ_UPGRW" or "TZ_CREAW" exactly, ReleaseAll
//   KeyPressed  Escape: ReleaseAll
//   Activate    tz_dsid, when a number of 0 or more, becomes -1
//   GotFocus    outside interpreter mode no pad in the menu bar; the
//               status bar hidden
//   Destroy     all its tables closed, then ReleaseAll
//   Resize      the tree fills the window again
//
// Releasing the form runs Destroy once, by whatever means it is released.
#ifndef SHELL_TZ_MAIN_FORM_H_
#define SHELL_TZ_MAIN_FORM_H_

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/form.h"
#include "platform/xbase/environment.h"
#include "shell/menu_table.h"
#include "shell/tz_tviewc.h"

namespace shell {

class System;

constexpr std::string_view kMainFormName = "TZMainForm";
constexpr std::string_view kMainTreeMember = "otreeview";
constexpr int kMainFormWidth = 300;
constexpr int kMainFormHeight = 334;
constexpr std::string_view kMainHelpFile = "APPHLP.HLP";
// The most options the tree shows.
constexpr size_t kMaxTreeOptions = 20000;

// Captions of a root whose title begins with "MENU MANAGER".
constexpr std::string_view kMainMenuCaptionSpaPor = "Menu Principal";
constexpr std::string_view kMainMenuCaptionIta = "Menu principale";

class TzMainForm {
 public:
  struct Hooks {
    std::function<void()> release_all;     // TZDestroyAll
    std::function<int()> use_interpreter;  // UseInterpreter
  };

  // Makes the form, hidden, and its environment. Nothing is read yet.
  TzMainForm(System& system, Hooks hooks);
  // Retire(), then the environment goes.
  ~TzMainForm();
  TzMainForm(const TzMainForm&) = delete;
  TzMainForm& operator=(const TzMainForm&) = delete;

  // Load and Init. Failures go to the dispatcher (a missing menu table).
  void Start(const std::string& main_program, const std::string& menu);
  void Show();
  // Releases the form without its Destroy, when it is still there, and
  // closes the window's tables. Safe to repeat.
  void Retire();

  // nullptr once released.
  ui::Form* form() const { return form_; }
  bool released() const { return form_ == nullptr; }
  xbase::Environment& tables() { return *tables_; }
  TzTViewc& tree() { return *tree_; }

  // The handlers, callable as the toolkit calls them.
  void OptionSelected(const std::string& key);
  bool KeyPressed(int code);
  bool KeyPress(int code);
  void Activate();
  void GotFocus();
  void Resize();
  void ReleaseAll();

 private:
  void Load();
  void Init(const std::string& menu);
  void AddItem1(const std::string& group, int level);
  void Destroy();

  System& system_;
  Hooks hooks_;
  std::unique_ptr<xbase::Environment> tables_;
  ui::Form* form_ = nullptr;
  std::unique_ptr<TzTViewc> tree_;
  // AddItem1's view of the menu table, in physical order.
  std::vector<MenuRow> rows_;
  std::string first_level_group_;
  std::vector<std::string> adding_;  // groups being added, outermost first
  size_t options_ = 0;               // nodes added to the tree
  bool cut_ = false;                 // options left out beyond kMaxTreeOptions
};

}  // namespace shell

#endif  // SHELL_TZ_MAIN_FORM_H_
