#pragma once
// Draw types: the integer codes that select the filter design used to draw one band.

#include "runtime/XTypes.h"

namespace qx {

namespace DrawType {
constexpr int LowShelf = 0;
constexpr int HighShelf = 1;
constexpr int Peaking = 2;
constexpr int LowPass = 3;
constexpr int HighPass = 4;
constexpr int BandPass = 5;
constexpr int BandStop = 6;
constexpr int FirstOrderLowPass = 7;
constexpr int FirstOrderHighPass = 8;
constexpr int FirstOrderLowShelf = 9;
constexpr int FirstOrderHighShelf = 10;
constexpr int ButterworthLowShelf = 11;
constexpr int ButterworthHighShelf = 12;
constexpr int Butterworth12LowPass = 13;
constexpr int Butterworth12HighPass = 14;
constexpr int Bessel12LowPass = 15;
constexpr int Bessel12HighPass = 16;
constexpr int LinkwitzRiley12LowPass = 17;
constexpr int LinkwitzRiley12HighPass = 18;
constexpr int Bessel18LowPass = 19;
constexpr int Bessel18HighPass = 20;
constexpr int Butterworth18LowPass = 21;
constexpr int Butterworth18HighPass = 22;
constexpr int Bessel24LowPass = 23;
constexpr int Bessel24HighPass = 24;
constexpr int Butterworth24LowPass = 25;
constexpr int Butterworth24HighPass = 26;
constexpr int LinkwitzRiley24LowPass = 27;
constexpr int LinkwitzRiley24HighPass = 28;
constexpr int AllPass1 = 29;
constexpr int AllPass2 = 30;
constexpr int Last = 30;
} // namespace DrawType

/** The design a type value selects: its integer part; anything outside 0..30 draws as peaking. */
int designCodeFor(double typeValue);

/** True for the codes held as two double-precision sections. */
inline bool isTwoSectionCode(int code)
{
    return code >= DrawType::Bessel18LowPass && code <= DrawType::LinkwitzRiley24HighPass;
}

/** "Low Shelf" … "Band Stop" for 0..6 (integer part of the value), "error" for anything else. */
XString drawTypeName(double typeValue);

} // namespace qx
