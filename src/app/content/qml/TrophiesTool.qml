import QtQuick
import Lumoret.Content
import Lumoret.Progress

// The Trophies tab: the points of the window's view model.
TrophiesView {
    required property ContentViewState state

    ledger: state.vm.ledger
}
