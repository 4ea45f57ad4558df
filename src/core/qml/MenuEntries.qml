import QtQml

// The entries a FittedMenu makes on its first opening.
QtObject {
    default property list<QtObject> entries
}
