// The menu tests' run: the shell fixture's, with the menu area's programs
// registered, a reporter that keeps what the platform reports, and helpers
// for menu source files and the menu table they give.
#ifndef TESTS_SHELL_MENU_FIXTURE_H_
#define TESTS_SHELL_MENU_FIXTURE_H_

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/runtime/text.h"
#include "platform/xbase/environment.h"
#include "shell/menu_area.h"
#include "shell/menu_table.h"
#include "shell/shell_fixture.h"
#include "support/loop_guard.h"
#include "support/recording_reporter.h"
#include "support/temp_dir.h"

namespace shell {

// Answers reads from a script and looks at the window as each read starts.
class WatchingPrompter : public runtime::ScriptedPrompter {
 public:
  std::function<void(const std::string& window)> on_read;
  runtime::ReadResult Read(const std::string& window, const std::vector<std::string>& fields) override {
    if (on_read) on_read(window);
    return ScriptedPrompter::Read(window, fields);
  }
};

// One row of a menu source file, as the menu files hold it.
struct SourceRow {
  std::string user = "ALL";
  std::string group;
  std::string member;
  std::string type = "PR";
  std::string title;
  int order = 0;
};

inline std::string SourceLine(const SourceRow& r) {
  return "\"" + r.user + "\",\"" + r.group + "\",\"" + r.member + "\",\"" + r.type +
         "\",0,0,0,0,T,F,F,\"" + r.title + "\"," + std::to_string(r.order) + "\r\n";
}

// A row of the menu table, trimmed.
struct TableRow {
  std::string user, group, member, type, title;
  bool deleted = false;
  bool operator==(const TableRow&) const = default;
};

inline void PrintTo(const TableRow& r, std::ostream* os) {
  *os << "{" << r.user << "|" << r.group << "|" << r.member << "|" << r.type << "|" << r.title
      << (r.deleted ? "|deleted" : "") << "}";
}

class MenuFixture : public ShellFixture {
 protected:
  MenuFixture() : area(sys) {
    rt.dispatcher().SetReporter(&reporter);
    rt.values().Set("tz_msgl", runtime::Value::Text("spa"));
  }
  ~MenuFixture() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  std::filesystem::path Path(const std::string& name) const { return dir() / name; }
  const std::filesystem::path& dir() const { return const_cast<runtime::Runtime&>(rt).files().dir(); }
  void Write(const std::string& name, const std::string& bytes) const {
    testsupport::WriteFile(Path(name), bytes);
  }
  void WriteSource(const std::string& name, const std::vector<SourceRow>& rows) const {
    std::string text;
    for (const SourceRow& r : rows) text += SourceLine(r);
    Write(name, text);
  }
  std::string Read(const std::string& name) const { return testsupport::ReadFile(Path(name)); }
  bool Has(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::map<std::string, std::string> Snapshot() const { return testsupport::Snapshot(dir()); }
  std::vector<std::string> Reported() const { return reporter.Messages(); }
  // Every record of a menu table, in physical order, read by an
  // environment of its own.
  std::vector<TableRow> TableRows(const std::string& table = "MREODB.DBM") {
    std::vector<TableRow> rows;
    auto env = xbase::Environment::Private(rt.files());
    xbase::Status s = env->Use(table);
    EXPECT_TRUE(s.ok()) << s.message();
    if (!s.ok()) return rows;
    xbase::WorkArea& a = env->current();
    for (uint32_t n = 1; n <= a.record_count(); ++n) {
      EXPECT_TRUE(a.Go(n).ok());
      xbase::Result<MenuRow> r = ReadMenuRow(a);
      EXPECT_TRUE(r.ok());
      if (!r.ok()) break;
      rows.push_back({runtime::Trim(r->user), runtime::Trim(r->group), runtime::Trim(r->member),
                      runtime::Trim(r->type), runtime::Trim(r->title), a.deleted()});
    }
    EXPECT_TRUE(env->CloseAll().ok());
    return rows;
  }
  // Runs `loop` (which runs an event loop) with `inside` called once the
  // loop is up; false when the loops had not ended after five seconds and
  // were ended here.
  bool Bounded(const std::function<void()>& inside, const std::function<void()>& loop) {
    QTimer::singleShot(0, [&] { inside(); });
    testsupport::LoopGuard guard(desktop.loops());
    guard.Arm(5000);
    loop();
    guard.Disarm();
    return !guard.fired();
  }
  static TableRow Root(const std::string& menu = "MREODB") {
    return {"ALL", "_MAIN", menu, "MN", "MENU MANAGER"};
  }
  static TableRow Of(const SourceRow& r) { return {r.user, r.group, r.member, r.type, r.title}; }

  testsupport::RecordingReporter reporter;
  MenuArea area;
};

}  // namespace shell

#endif  // TESTS_SHELL_MENU_FIXTURE_H_
