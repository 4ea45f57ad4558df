import QtQuick
import Lumoret.Content
import Lumoret.Planner

// The Planner tab: the exam list of the window's view model.
PlannerView {
    required property ContentViewState state

    vm: state.vm
}
