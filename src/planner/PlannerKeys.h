#pragma once

#include "PreferenceKeys.h"

// Preference keys of the planner and of the data shared with widgets. The texts are what stored preference files hold: never change them.
namespace PlannerKeys {

// In the standard store: the planner's exam list (one JSON blob).
inline constexpr const char *PlannerExams = PreferenceKeys::PlannerExams.text;

// In the widget suite: the exams; and the quiz snapshot earlier versions wrote, removed at the next write.
inline constexpr const char *WidgetData = PreferenceKeys::WidgetData.text;
inline constexpr const char *Exams = PreferenceKeys::WidgetExams.text;

} // namespace PlannerKeys
