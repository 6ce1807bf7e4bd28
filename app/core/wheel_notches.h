#pragma once
// Turns wheel deltas into whole notches. A classic wheel sends 120 units a
// notch; a high-resolution wheel or a touchpad sends small parts of one,
// which add up here until they make a notch. A turn the other way starts
// the count afresh.
class WheelNotches {
 public:
  static constexpr int kUnitsPerNotch = 120;

  // The whole notches the delta completes: positive away from the user.
  int feed(int delta) {
    if (delta == 0) return 0;
    if ((delta > 0) != (rest_ > 0) && rest_ != 0) rest_ = 0;
    rest_ += delta;
    const int notches = rest_ / kUnitsPerNotch;
    rest_ -= notches * kUnitsPerNotch;
    return notches;
  }
  void reset() { rest_ = 0; }

 private:
  int rest_ = 0;
};
