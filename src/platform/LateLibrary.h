#pragma once

#include <QLibrary>

// C libraries a feature needs only when it is used (speech recognition, the keyring, discovery) are opened
// then, not linked: each would otherwise be loaded and relocated before the first window.
namespace LateLibrary {

// Points function at the library's symbol of that name; false when it has none.
template <typename F>
bool bind(QLibrary &library, F &function, const char *name)
{
    function = reinterpret_cast<F>(library.resolve(name));
    return function != nullptr;
}

} // namespace LateLibrary
