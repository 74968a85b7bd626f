// Scan codes of the keys the suites press, written down apart from the
// modules' own tables so that a wrong code there shows.
#ifndef TESTS_SUPPORT_SCAN_CODES_H
#define TESTS_SUPPORT_SCAN_CODES_H

#include "hostapi.h"

namespace testsupport {

const DWORD kKey1 = 2, kKey0 = 11;
const DWORD kKeyE = 18, kKeyR = 19, kKeyA = 30;
const DWORD kNum4 = 75, kNum6 = 77, kNum0 = 82;
const DWORD kLShift = 42, kRShift = 54, kLCtrl = 29, kRCtrl = 157, kLAlt = 56, kRAlt = 184;

}  // namespace testsupport

#endif
