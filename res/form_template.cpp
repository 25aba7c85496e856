// SPDX-License-Identifier: GPL-3.0-or-later
// Template of the calculator form (IDD_PELK_FORM): positions and sizes in dialog units of its
// 8-point font. The form view takes its size and scroll range from the template's 292 x 115.

#include "framework/ids.h"
#include "res/resource.h"
#include "res/templates.h"

namespace pelk::res {
namespace {

using namespace afx;

constexpr std::uint32_t kLabel = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT;
constexpr std::uint32_t kField =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

constexpr std::string_view kFrequencyLabel = "Frequency ( MHz )";
constexpr std::string_view kLengthLabel = "Dipole Length ( feet )";
constexpr std::string_view kResultLabel = "Imax points (Current Loops) at (Ft.):";

// Creation order is the order of the tab stops (Compute, frequency, length, result) and of
// the groups; the radio group holds exactly the two feed-line buttons, because the label
// after them begins a new group. The first control begins a group by being first. Each
// field carries its label's text as its accessible name.
constexpr DialogItem kFormItems[] = {
    {ControlKind::DefPushButton, IDOK, "Compute", 209, 5, 50, 35,
     WS_CHILD | WS_VISIBLE | WS_TABSTOP},
    {ControlKind::Static, kNone, kFrequencyLabel, 4, 4, 64, 8, kLabel},
    {ControlKind::Edit, IDC_FREQUENCY, "", 78, 2, 29, 13, kField, kFrequencyLabel},
    {ControlKind::Edit, IDC_LENGTH, "", 78, 23, 29, 13, kField, kLengthLabel},
    {ControlKind::Static, kNone, kLengthLabel, 3, 26, 71, 8, kLabel},
    {ControlKind::GroupBox, kNone, "Xmission Line", 113, 0, 87, 40, WS_CHILD | WS_VISIBLE},
    {ControlKind::AutoRadioButton, IDC_LADDER_LINE, "450 ohm Ladder Line", 115, 11, 78, 10,
     WS_CHILD | WS_VISIBLE | WS_GROUP},
    {ControlKind::AutoRadioButton, IDC_TWINLEAD, "300 ohm Twinlead", 115, 25, 73, 10,
     WS_CHILD | WS_VISIBLE},
    {ControlKind::Static, kNone, kResultLabel, 3, 53, 124, 8, kLabel},
    {ControlKind::Edit, IDC_IMAX_POINTS, "", 3, 71, 200, 13, kField, kResultLabel},
};

} // namespace

// A child window, created hidden, without caption, border or system menu.
const afx::DialogTemplate kPelkFormTemplate{
    IDD_PELK_FORM, WS_CHILD, "", "MS Sans Serif", 8, 0, 0, 292, 115, kFormItems,
};

} // namespace pelk::res
