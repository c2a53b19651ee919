#include "recording_programs.h"

#include <gtest/gtest.h>

#include <cmath>

namespace reorg {

namespace {

constexpr char kProbe[] = "PROBE";

}  // namespace

RecordingPrograms::RecordingPrograms(std::vector<std::string>& calls)
    : calls_(calls),
      files_(std::make_unique<runtime::FileResolver>(dir_.path())),
      env_(xbase::Environment::Main(*files_)) {
  EXPECT_TRUE(env_->Create(kProbe, std::vector<xbase::FieldSpec>{{"X", 'N', 1, 0}}).ok());
  safety_ = env_->settings().confirm_overwrite;
}

RecordingPrograms::~RecordingPrograms() { (void)env_->CloseAll(); }

void RecordingPrograms::Settle() {
  const bool safety = env_->settings().confirm_overwrite;
  if (safety != safety_) calls_.push_back(safety ? "safety on" : "safety off");
  safety_ = safety;
  if (!env_->Used(kProbe)) {
    calls_.push_back("close all");
    xbase::UseOptions use;
    use.in_free_area = true;
    EXPECT_TRUE(env_->Use(kProbe, use).ok());
  }
}

void RecordingPrograms::Note(const std::string& call) {
  Settle();
  calls_.push_back(call);
}

void RecordingPrograms::Register(runtime::Registry& registry, const std::string& name,
                                 std::function<void(runtime::Args)> body) {
  registry.Register("", name, [this, name, body](runtime::Args args) {
    std::string call = name;
    for (const runtime::Value& a : args) {
      if (a.is_text()) call += " " + a.text();
      if (a.is_logical()) call += a.IsTrue() ? " true" : " false";
      if (a.is_number()) call += " " + std::to_string(std::lround(a.number()));
    }
    // Noted before the body runs, so a change the body makes appears after this call, at the next
    // Settle.
    Note(call);
    if (body) body(args);
    return runtime::Value();
  });
}

}  // namespace reorg
