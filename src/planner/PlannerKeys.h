#pragma once

// Preference keys of the planner and of the data shared with widgets. The texts are what stored preference files hold: never change them.
namespace PlannerKeys {

// In the standard store: the planner's exam list (one JSON blob).
inline constexpr const char *PlannerExams = "lumoretPlannerExams";

// In the widget suite: the next quiz and the exams.
inline constexpr const char *WidgetData = "sharedWidgetData";
inline constexpr const char *Exams = "sharedExams";

} // namespace PlannerKeys
