// Stand-in for the application generator's utility library, which lies
// outside this system: its window-message function is called once at the
// end of a run that left a model file behind. There is no receiver on
// Linux; the call is recorded and does nothing else.
#ifndef STARTUP_UTILITY_LIBRARY_H_
#define STARTUP_UTILITY_LIBRARY_H_

#include <string>
#include <string_view>
#include <vector>

namespace startup {

class UtilityLibrary {
 public:
  bool loaded() const { return loaded_; }
  void Load() { loaded_ = true; }
  // REQUIRES: loaded(). The result is not used by the system.
  int WindowMessage(std::string_view text);
  const std::vector<std::string>& messages() const { return messages_; }

 private:
  bool loaded_ = false;
  std::vector<std::string> messages_;
};

}  // namespace startup

#endif  // STARTUP_UTILITY_LIBRARY_H_
