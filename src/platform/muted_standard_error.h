#pragma once
// Standard error sent to /dev/null for as long as an instance lives: for libraries that
// write their complaints there (the player's loader, the sound system's back ends)
// while the terminal front end draws on the terminal that standard error shows. What
// they have to say reaches the program through their return values.

namespace sonoflet {

class MutedStandardError {
 public:
  MutedStandardError();
  ~MutedStandardError();
  MutedStandardError(const MutedStandardError&) = delete;
  MutedStandardError& operator=(const MutedStandardError&) = delete;

 private:
  int saved_fd_ = -1;  // standard error as it was; -1 when it could not be muted
};

}  // namespace sonoflet
