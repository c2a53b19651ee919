/*
 * Runs the export dialogue and the copying behind it. TzExpow loops on the target field until a
 * target is accepted or the user leaves, makes the directory, then hands the typed name to
 * TzExpcopy, which resolves and checks it again because it can also be called by name. Outcomes of
 * the copying go into the report file rather than back to the caller. An ExportEnd object on the
 * stack undoes the window and status text on every way out.
 */
#include "shell/tz_expow.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "platform/runtime/program_args.h"
#include "platform/runtime/text.h"
#include "platform/ui/font_metrics.h"
#include "shell/system.h"
#include "shell/tz_bordw.h"
#include "shell/tz_errmw.h"
#include "shell/tz_msgw.h"

namespace fs = std::filesystem;

namespace shell {

using runtime::Value;

namespace {

// Group 8 appears twice in the table, and this picks one of the pair: compiled false takes
// "*.prg", true takes "*.exe". The Windows groups depend on `windows` alone.
bool Applies(const CopyGroup& g, bool compiled, bool windows) {
  switch (g.when) {
    case CopyGroup::When::kAlways: return true;
    case CopyGroup::When::kCompiled: return compiled;
    case CopyGroup::When::kNotCompiled: return !compiled;
    case CopyGroup::When::kWindows: return windows;
  }
  return false;
}

// `path` absolute, its "." and "name/.." parts taken away (as making its
// folders would take them) and then its links followed, without a trailing
// separator.
fs::path Normal(const fs::path& path) {
  std::error_code ec;
  fs::path p = fs::absolute(path, ec).lexically_normal();
  // When the links cannot be resolved, the lexical form is kept, so the comparison still has a
  // usable path.
  if (fs::path real = fs::weakly_canonical(p, ec); !ec) p = real.lexically_normal();
  // Normalising "/work/sub/.." leaves "/work/", whose file name is empty; its parent is "/work".
  // The root has no file name either and must stay as it is.
  if (!p.has_filename() && p != p.root_path()) p = p.parent_path();
  return p;
}

// True when `target` is the working directory itself, however it is named
// ("sub/..", "./", a trailing separator, a symbolic link to it).
bool IsWorkingDirectory(const fs::path& target, const fs::path& dir) {
  std::error_code ec;
  // An existing target is compared by file identity, which sees through links. One that does not
  // exist yet, such as "new/.." without "new", has no identity and is compared as a normalised
  // path, since making its folders would lead back here.
  if (fs::exists(target, ec)) return fs::equivalent(target, dir, ec);
  return Normal(target) == Normal(dir);
}

// Why `dir` cannot take the copies, in the system's words; "" when it can.
std::string NotAFolder(const fs::path& dir) {
  std::error_code ec;
  const fs::file_status status = fs::status(dir, ec);
  if (ec) return ec.message();
  if (!fs::is_directory(status)) return std::make_error_code(std::errc::not_a_directory).message();
  return "";
}

// expt.err of an export whose target takes no copies: that alone.
void ReportTarget(System& system, const fs::path& dir, const std::string& what) {
  const runtime::FileResolver& files = system.rt().files();
  // The write replaces the whole report, so nothing from an earlier export remains beside this
  // line. Its error goes to the dispatcher.
  system.rt().dispatcher().Run([&] {
    return files.Write(kExportReportFile, "The export target '" + dir.string() + "' " + what + "\n");
  });
}

// However the export ends: its window released and its progress text gone
// from the status bar.
class ExportEnd {
 public:
  explicit ExportEnd(System& system) : system_(system) {}
  ~ExportEnd() {
    ui::CharWindows& windows = system_.desktop().windows();
    if (windows.Exists(kExportWindow)) windows.Release(kExportWindow);
    ui::StatusBar& bar = system_.desktop().status_bar();
    // Clears the bar only while it still shows this export's own text, so a later message
    // survives. An empty progress_ means the copying was never reached.
    if (!progress_.empty() && bar.exists() && bar.text() == progress_) bar.set_text("");
  }
  ExportEnd(const ExportEnd&) = delete;
  ExportEnd& operator=(const ExportEnd&) = delete;
  void set_progress(std::string_view utf8) { progress_ = std::string(utf8); }

 private:
  System& system_;
  std::string progress_;
};

void DefineExportWindow(System& system, Language language) {
  ui::Desktop& desktop = system.desktop();
  ui::CharWindows& windows = desktop.windows();
  const ui::Screen& screen = desktop.screen();
  const ui::FontMeasures own = ui::Measure(kGreyWindowFont);
  const ui::FontMeasures& on_screen = screen.measures();
  // 80 columns, or as many as the longest line needs in the font at hand.
  double cols = kExportCols;
  for (const Texts* t : {&kExportTexts.description1, &kExportTexts.description2, &kExportTexts.note,
                         &kExportTexts.closing1, &kExportTexts.closing2}) {
    // Six columns are added to the longest line for the margins: a line of 76.2 columns gives 77 +
    // 6 = 83, which exceeds 80 and widens the window.
    cols = std::max(cols, std::ceil(ui::TextColumns(t->In(language), kGreyWindowFont)) + 6);
  }
  ui::CharWindowSpec spec;
  spec.rows = kExportRows;
  spec.cols = cols;
  // The window's size is in its own font's cells and its position in the screen's, hence the
  // conversion. With heights of 13 and 16 pixels, 20 rows take 16.25 screen rows, and on a 25-row
  // screen the window starts at row 4.375. The lower limit of 0 keeps the top edge visible when
  // the window is too tall.
  spec.row = std::max(0.0, (screen.rows() - kExportRows * double(own.char_height) /
                                                 on_screen.char_height) / 2);
  spec.col = std::max(0.0, (screen.cols() - cols * double(own.average_char_width) /
                                                 on_screen.average_char_width) / 2);
  spec.font = kGreyWindowFont;
  spec.colours = kGreyWindowColours;
  windows.Define(kExportWindow, spec);
  // Must come before the frames below, because TzBordw takes no window name and draws into
  // whichever window is on top.
  windows.Activate(kExportWindow, /*show=*/true);

  const runtime::ProgramValues& values = system.rt().values();
  ui::FontSpec heading;
  heading.name = values.TextOr("tz_font2", "MS Sans Serif");
  heading.points = values.NumberOr("tz_sfont", 8) + 5;
  heading.bold = true;
  auto say = [&](double row, double col, const Texts& text, const ui::FontSpec& font) {
    windows.Say(kExportWindow, ui::TextItem{row, col, std::string(text.In(language)), font});
  };
  // Frames start at column 2, so this leaves two columns free on the right as well: 80 columns
  // give a length of 76.
  const double frame_length = cols - 4;
  say(0.5, 2, kExportTexts.heading, heading);
  TzBordw(system, FrameArea{3, 2, 4, frame_length}, kGreyWindowColours, false, "3D", 1);
  say(3, 3, kExportTexts.description1, kGreyWindowFont);
  say(4, 3, kExportTexts.description2, kGreyWindowFont);
  say(6, 3, kExportTexts.note, kGreyWindowFont);
  TzBordw(system, FrameArea{8, 2, 1, frame_length}, kGreyWindowColours, false, "3D", 1);
  say(8, 3, kExportTexts.input, kGreyWindowFont);
  windows.AddField(kExportWindow, ui::FieldItem{8, 35, kTargetShown, kTargetLength, /*upper=*/true});
  TzBordw(system, FrameArea{10, 2, 2, frame_length}, kGreyWindowColours, false, "3D", 1);
  say(10, 3, kExportTexts.closing1, kGreyWindowFont);
  say(11, 3, kExportTexts.closing2, kGreyWindowFont);
  windows.AddButtons(kExportWindow, ui::ButtonsItem{16, cols / 2 - 8,
                                                    {std::string(kOkCaption), std::string(kCancelCaption)}, 1});
}

void Box(System& system, const Texts& text, Language language) {
  TzErrmw(system, Value::Text(std::string(text.In(language))));
}

}  // namespace

std::string TargetName(std::string_view file, std::string_view extension) {
  if (extension.empty()) return std::string(file);
  // Only the last extension is replaced: "a.b.prg" with ".gen" becomes "a.b.gen". Without a dot
  // the position is npos, the whole name is kept and the extension is added.
  const size_t dot = file.find_last_of('.');
  return std::string(file.substr(0, dot)) + std::string(extension);
}

void TzExpow(System& system) {
  const Language language = CurrentLanguage(system.rt().values());
  const runtime::FileResolver& files = system.rt().files();
  std::string field(kTargetLength, ' ');
  // Constructed before the window is defined, so its destructor also runs if defining the window
  // throws; that is why it tests whether the window exists.
  ExportEnd end(system);
  DefineExportWindow(system, language);
  for (;;) {
    // `field` lives outside the loop, so after a refusal the user finds the typed text again and
    // can correct it.
    const runtime::ReadResult read =
        system.rt().prompter().Read(std::string(kExportWindow), {runtime::TrimRight(field)});
    if (!read.fields.empty()) field = read.fields[0];
    if (read.button != 1) break;  // Cancel or Escape
    const std::string target = runtime::ToUpperAscii(runtime::TrimRight(field));
    if (!files.Exists(kApplicationFile)) {
      Box(system, kExportTexts.no_application, language);
      continue;
    }
    const fs::path path = files.PathFor(target);
    // This check has to precede create_directories, so that a refused target leaves no new folders
    // behind.
    if (runtime::Trim(target).empty() || IsWorkingDirectory(path, files.dir())) {
      Box(system, kExportTexts.refused, language);
      continue;
    }
    std::error_code made;
    // Despite its name, `made` holds the failure: it is set when the directory could not be made.
    // A directory that is already there is no error, so the return value would not tell the two
    // apart.
    fs::create_directories(path, made);
    // Set before the message is shown, so the destructor knows which text to remove however the
    // copying ends.
    end.set_progress(kExportTexts.progress.In(language));
    TzMsgw(system, Value::Text(std::string(kExportTexts.progress.In(language))));
    if (made) {
      std::error_code ec;
      ReportTarget(system, path,
                   fs::exists(path, ec) ? "is not a folder: " + NotAFolder(path)
                                        : "cannot be made a folder: " + made.message());
    } else {
      TzExpcopy(system, /*compiled=*/false, /*windows=*/true, target);
    }
    Box(system, kExportTexts.done, language);
    break;
  }
}

void TzExpcopy(System& system, bool compiled, bool windows, const std::string& target) {
  const runtime::FileResolver& files = system.rt().files();
  runtime::Dispatcher& d = system.rt().dispatcher();
  const fs::path dir = files.PathFor(target);
  // Copying a directory into itself would put the copies over their own sources, so this is raised
  // as an error instead of being noted in the report.
  d.Run([&]() -> runtime::MaybeError {
    if (!IsWorkingDirectory(dir, files.dir())) return std::nullopt;
    return runtime::MakeError(runtime::err::kInvalidArgument,
                              "The export target '" + target + "' is the working directory.");
  });
  if (const std::string why = NotAFolder(dir); !why.empty()) {
    return ReportTarget(system, dir, "is not a folder: " + why);
  }
  // expt.err as this export leaves it: group 1's report replaces what it
  // held, every later report is added at its end.
  std::optional<std::string> log;
  // Table order matters, since groups can produce the same name: group 5 writes reorgpgm.exp as
  // reorgpgm.gen, and group 10 then copies the application's own reorgpgm.gen, if there is one,
  // over it.
  for (const CopyGroup& group : kCopyGroups) {
    if (!Applies(group, compiled, windows)) continue;
    const std::vector<std::string> names = files.Glob(group.pattern);
    if (names.empty()) continue;
    std::string report = "copy " + std::string(group.pattern) + " " + dir.string() + "\n";
    int copied = 0;
    for (const std::string& name : names) {
      const std::string to = TargetName(name, group.extension);
      // A failed copy becomes a report line and does not reach the dispatcher, so the loop goes
      // on. Three names with one failure end as "2 file(s) copied."
      if (runtime::MaybeError e = files.Copy(name, (dir / to).string())) {
        report += name + ": not copied: " + e->message + "\n";
      } else {
        report += name + " -> " + to + "\n";
        ++copied;
      }
    }
    report += "        " + std::to_string(copied) + " file(s) copied.\n";
    if (!log) {
      log.emplace();
      // Runs for the first group that has matches. If that is not group 1, the existing report is
      // read in first, so this export's lines follow the old ones.
      if (group.number != 1 && files.Exists(kExportReportFile)) {
        d.Run([&] { return files.Read(kExportReportFile, &*log); });
      }
    }
    *log += report;
    // The full text is rewritten after each reported group, so the file is up to date even if a
    // later group is cut short.
    d.Run([&] { return files.Write(kExportReportFile, *log); });
  }
}

void RegisterExport(System& system) {
  runtime::Registry& r = system.rt().registry();
  r.Register("", kExportProgram, [&system](runtime::Args) {
    TzExpow(system);
    return Value();
  });
  r.Register("", kExportCopyProgram, [&system](runtime::Args a) {
    // The size test comes first and guards the indexing after it. Arguments beyond the third are
    // ignored.
    if (a.size() < 3 || !a[0].is_logical() || !a[1].is_logical() || !a[2].is_text()) {
      runtime::BadArgument(system.rt().dispatcher());
    }
    TzExpcopy(system, a[0].logical(), a[1].logical(), a[2].text());
    return Value();
  });
}

}  // namespace shell
