/*
 * Runs the main window: it reads a menu table into memory, turns the rows into a tree and runs the
 * program whose name is the chosen node's key. The table environment is registered with the system
 * for the object's whole life and put in force just while the menu loads or an option runs. The
 * form can go in two ways, by its own destruction, which also calls the release hook, or by
 * Retire, which does not. After either one the form pointer is null, and the handlers that need
 * the form test for that.
 */
#include "shell/tz_main_form.h"

#include <algorithm>

#include "platform/runtime/program_names.h"
#include "platform/runtime/text.h"
#include "platform/ui/key_codes.h"
#include "shell/language.h"
#include "shell/option_image_rules.h"
#include "shell/runtime_library.h"
#include "shell/system.h"
#include "shell/tz_errmw.h"
#include "shell/tzauxwin.h"

namespace shell {

using runtime::Value;

// The handlers capture this, so the object must stay at one address while the form lives.
// Activation runs two steps in one handler, Activate and then GotFocus.
TzMainForm::TzMainForm(System& system, Hooks hooks)
    : system_(system),
      hooks_(std::move(hooks)),
      tables_(xbase::Environment::Private(system.rt().files())) {
  system_.AddTableEnvironment(*tables_);
  ui::Form& f = system_.forms().Create(kMainFormName);
  form_ = &f;
  f.set_size(kMainFormWidth, kMainFormHeight);
  f.Centre();
  f.set_key_preview(true);
  f.set_key_handler([this](int code) { return KeyPress(code); });
  tree_ = std::make_unique<TzTViewc>(
      f, kMainTreeMember, [this](const std::string& key) { OptionSelected(key); },
      [this](int code) { return KeyPressed(code); });
  f.set_activate_handler([this] {
    Activate();
    GotFocus();
  });
  f.set_resize_handler([this] { Resize(); });
  f.set_destroy_handler([this] { Destroy(); });
}

TzMainForm::~TzMainForm() {
  Retire();
  system_.RemoveTableEnvironment(*tables_);
}

void TzMainForm::Retire() {
  if (form_ != nullptr) {
    // The handler is removed before the release; otherwise Release would run Destroy and, through
    // it, the release hook. With form_ null a second call just closes the tables again, and the
    // result of that is dropped because the destructor comes through here too.
    form_->set_destroy_handler(nullptr);
    system_.forms().Release(*form_);
    form_ = nullptr;
  }
  (void)tables_->CloseAll();
}

void TzMainForm::Start(const std::string& main_program, const std::string& menu) {
  (void)main_program;  // not used
  // The session lasts to the end of Start, so both steps work on this window's tables. Load goes
  // first so that its settings already hold when Init opens the menu table.
  TableSession session(system_, *tables_);
  Load();
  Init(menu);
}

void TzMainForm::Show() {
  if (form_ != nullptr) form_->Show();
}

void TzMainForm::Load() {
  // Commands echo nothing and the toolkit has no status line of its own
  // here; Escape never interrupts a program on this platform.
  xbase::Settings& settings = tables_->settings();
  settings.confirm_overwrite = false;
  const Value& date = system_.rt().values().Get("tz_global_date");
  // A value that is not text, or a name that is not recognised, leaves the environment's date
  // format as it was.
  if (date.is_text()) {
    if (auto format = runtime::DateFormatFromName(runtime::Trim(date.text()))) {
      settings.date.format = *format;
    }
  }
}

// The order matters: rows are read first, nodes are added from them, and the tree is laid out and
// loaded last, when its content is complete.
void TzMainForm::Init(const std::string& menu_name) {
  runtime::Dispatcher& d = system_.rt().dispatcher();
  const std::string menu = runtime::Trim(menu_name);
  form_->set_caption(runtime::Cp1252ToUtf8(system_.rt().values().TextOr("tz_mnu_tit", "")));

  // 1. The menu table, without its index file: its rows in physical order.
  const std::string table = menu + std::string(kMenuTableExtension);
  d.Run([&]() -> runtime::MaybeError {
    // The name is checked before any open is tried, and a bad one is reported as a file that does
    // not exist.
    if (!runtime::IsPlainFileName(menu)) {
      return runtime::MakeError(runtime::err::kFileDoesNotExist,
                                "File '" + table + "' is not a file of the working directory.");
    }
    xbase::UseOptions use;
    use.alias = menu;
    return xbase::ToError(tables_->Use(table, use));
  });
  xbase::WorkArea& area = tables_->current();
  // The rows are copied out so that AddItem1 can recurse over them freely; a nested pass over the
  // table itself would move the record pointer of the outer one. Returning true keeps the scan
  // going.
  d.Run([&] {
    rows_.clear();
    return area.Scan(nullptr, [&](xbase::WorkArea& a) -> xbase::Result<bool> {
      xbase::Result<MenuRow> row = ReadMenuRow(a);
      if (!row.ok()) return row.status();
      rows_.push_back(*row);
      return true;
    });
  });

  // 2, 3.
  first_level_group_.clear();
  options_ = 0;
  cut_ = false;
  AddItem1(std::string(kRootGroup), 1);
  if (cut_) {
    TzErrmw(system_, Value::Text("The menu " + table + " gives more than " +
                                 std::to_string(kMaxTreeOptions) +
                                 " options: only the first are shown."));
  }
  TzTViewc::Layout& layout = tree_->layout();
  layout.place = ui::PixelRect{0, 0, form_->geometry().width, form_->geometry().height};
  layout.back_colour = form_->background();
  tree_->ApplyLayout();
  tree_->SetFont("Arial", 12);
  tree_->Load();

  // 4, 5.
  system_.desktop().menu_bar().RemoveAllPads();
  // The help file set earlier, if any, stays in force when this one is not found.
  if (std::optional<std::filesystem::path> help = system_.rt().files().Find(kMainHelpFile)) {
    system_.set_help_file(*help);
  }
}

// Goes through all the rows for those of one group and descends into each member that has rows of
// its own, so nodes are added depth first, a parent before its children. A group can appear under
// several parents; adding_ stops it just inside itself.
void TzMainForm::AddItem1(const std::string& group, int level) {
  // A group that is, through its members, its own sub-menu is not added
  // again inside itself.
  if (std::find(adding_.begin(), adding_.end(), group) != adding_.end()) return;
  adding_.push_back(group);
  const Language language = CurrentLanguage(system_.rt().values());
  for (const MenuRow& row : rows_) {
    // The prefix test lets the short root name match a group field padded with blanks; the deeper
    // calls pass a member exactly as the row holds it.
    if (!runtime::BeginsWith(row.group, group)) continue;
    // The limit is tested when a further matching row turns up, so exactly 20000 options do not
    // count as cut. The break still reaches the pop below, and each outer call stops the same way
    // at its next matching row.
    if (options_ == kMaxTreeOptions) {
      cut_ = true;
      break;
    }
    const bool submenu = runtime::BeginsWith(row.type, kSubMenuType);
    std::string caption = row.title;
    // Spanish, Portuguese and Italian replace the stock root title; any other language keeps the
    // title stored in the table.
    if (submenu && runtime::BeginsWith(runtime::Trim(row.title), kRootTitle)) {
      if (language == Language::kSpanish || language == Language::kPortuguese) {
        caption = std::string(kMainMenuCaptionSpaPor);
      } else if (language == Language::kItalian) {
        caption = std::string(kMainMenuCaptionIta);
      }
    }
    const OptionImages images = ImagesOfMember(row.member);
    const std::string trimmed_group = runtime::Trim(row.group);
    // The root row adds no node: it gives the tree its title, and its member becomes the
    // first-level group. With root member "MREODB", rows of group "MREODB" get an empty parent and
    // stand at the top, while rows of group "SALES" go under the node with key "SALES".
    if (runtime::BeginsWith(runtime::ToUpperAscii(trimmed_group), kRootGroup)) {
      tree_->SetTitle(runtime::Cp1252ToUtf8(runtime::TrimRight(caption)));
      first_level_group_ = row.member;
    } else {
      const std::string parent =
          runtime::BeginsWith(runtime::ToUpperAscii(trimmed_group),
                              runtime::ToUpperAscii(runtime::Trim(first_level_group_)))
              ? std::string()
              : trimmed_group;
      // The trimmed member is the node's key. It comes back in OptionSelected as the program name,
      // and rows whose group has that name use it as their parent.
      tree_->AddNode(runtime::Trim(row.member), runtime::Cp1252ToUtf8(runtime::Trim(caption)),
                     images.image, images.expanded, submenu, parent);
      ++options_;
    }
    const bool has_sub_rows = std::any_of(rows_.begin(), rows_.end(), [&](const MenuRow& r) {
      return r.group == row.member;
    });
    if (has_sub_rows) AddItem1(row.member, level + 1);
  }
  adding_.pop_back();
}

void TzMainForm::OptionSelected(const std::string& key) {
  // Keys typed before the choice are dropped so that the option's program does not take them as
  // its own input.
  system_.rt().keys().ClearTypeAhead();
  {
    // The inner block ends the session before ReleaseAll below, so the release hook runs with the
    // caller's table environment back in force.
    TableSession session(system_, *tables_);
    // Only programs of the system run; a name that is none is an error of
    // the general case, reported, after which the window goes on.
    const runtime::CallResult result = system_.rt().registry().Run(key);
    // A program that failed may have left its wait window or one-line
    // window on the screen; the main window goes on without them.
    if (!result.ok()) Tzauxwin(system_, "RESET");
  }
  // The comparison is exact, case included, and is made whether or not the program succeeded.
  if (key == runtime::ToUpperAscii(runtime::kUpgradeProgram) || key == "TZ_CREAW") ReleaseAll();
}

// Escape alone is taken; false hands any other key back to the tree.
bool TzMainForm::KeyPressed(int code) {
  if (code != ui::key::kEscape) return false;
  ReleaseAll();
  return true;
}

bool TzMainForm::KeyPress(int code) {
  switch (code) {
    case ui::key::kUp: tree_->ArrowUp(); return true;
    case ui::key::kDown: tree_->ArrowDown(); return true;
    case ui::key::kRight: tree_->ArrowRight(); return true;
    case ui::key::kLeft: tree_->ArrowLeft(); return true;
    default: return false;
  }
}

void TzMainForm::Activate() {
  runtime::ProgramValues& values = system_.rt().values();
  const Value& dsid = values.Get("tz_dsid");
  // A negative number or a value that is not a number is left alone, so repeated activations
  // change nothing further.
  if (dsid.is_number() && dsid.number() >= 0) values.Set("tz_dsid", Value::Num(-1));
}

void TzMainForm::GotFocus() {
  // Without the hook the menu bar is left as it is; with it, the pads go when it returns 0.
  if (hooks_.use_interpreter && hooks_.use_interpreter() == 0) {
    system_.desktop().menu_bar().RemoveAllPads();
  }
  // The run-time library's form tool bar has no counterpart here.
  ui::StatusBar& bar = system_.desktop().status_bar();
  if (bar.exists()) bar.Hide();
}

void TzMainForm::Resize() {
  if (form_ == nullptr) return;
  TzTViewc::Layout& layout = tree_->layout();
  // The layout is updated along with the control, so that a later ApplyLayout does not bring back
  // the old size.
  layout.place = ui::PixelRect{0, 0, form_->geometry().width, form_->geometry().height};
  form_->SetGeometry(kMainTreeMember, layout.place);
}

void TzMainForm::ReleaseAll() {
  if (hooks_.release_all) hooks_.release_all();
}

void TzMainForm::Destroy() {
  // Cleared first, so that a Retire or Resize reached from the release hook finds no form and does
  // not touch the one being destroyed. The tables are closed before that hook runs.
  form_ = nullptr;
  system_.rt().dispatcher().Run([&] { return tables_->CloseAll(); });
  ReleaseAll();
}

}  // namespace shell
