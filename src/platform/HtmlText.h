#pragma once

#include <QString>

// HTML from other tools (Anki card fields) as the plain text a reader of the rendered page sees.
namespace HtmlText {

// Parsed by libxml2's HTML parser, forgiving as a browser is with broken markup. White space runs
// collapse to one space as on a page (kept inside <pre>, and inside elements styled white-space: pre,
// pre-wrap or break-spaces, so a tab written <span style="white-space:pre">&#9;</span> comes back as one);
// <br> ends a line; block elements (paragraphs, divs, headings, list items, table rows and each table
// cell) stand on lines of their own; every named and numeric entity is decoded, a no-break space becoming
// a plain one; script, style and title text is dropped, and so are images. No more than one blank line in
// a row; the ends are trimmed.
// Which reader a call may use: markup of the kind card editors write (inline emphasis, line breaks, the
// common entities) is laid out without the parser, to the same text; ParserOnly always parses (for comparing).
enum class Path { Auto, ParserOnly };
QString plainText(const QString &html, Path path = Path::Auto);

} // namespace HtmlText
