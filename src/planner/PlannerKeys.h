#pragma once

// Preference keys of the data shared with widgets. The texts are what stored preference files hold: never change them.
namespace PlannerKeys {

// In the widget suite: the next quiz and the exams.
inline constexpr const char *WidgetData = "sharedWidgetData";
inline constexpr const char *Exams = "sharedExams";

} // namespace PlannerKeys
