#pragma once

namespace sonoflet {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay Now() = 0;
  virtual void DelayMs(int milliseconds) = 0;
};

// The machine's local time of day.
TimeOfDay SystemTimeOfDay();

}  // namespace sonoflet
