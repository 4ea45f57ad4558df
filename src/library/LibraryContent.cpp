/*
 * Picks the library's content through a chain of early returns, whose order settles overlapping
 * cases.
 */
#include "LibraryContent.h"

#include "LibraryStorage.h"

namespace LibraryContent {

Kind choose(const Input &input)
{
    if (input.libraryMode == LibraryMode::simple)
        return Kind::Kids;
    // Tested before the search, so an empty library never shows "No Results".
    if (!input.hasFiles && !input.hasFolders && !input.hasProjects)
        return Kind::EmptyLibrary;
    if (!input.hasVisibleFiles && !input.searchText.isEmpty())
        return Kind::NoResults;
    if (input.regularWidth && !input.useListLayout)
        return Kind::Grid;
    return Kind::List;
}

} // namespace LibraryContent

#include "moc_LibraryContent.cpp"
