#pragma once

#include <QString>

// Card and cell HTML brought down to plain text in one pass.
namespace HtmlText {

// Which tags become line feeds: "<br>", "<br/>" and "<br />" in any case, or also "<br", any run of
// white space, an optional "/" and ">", and the block ends "</div>" and "</p>" in any case.
enum class Breaks { LineBreakTags, LineBreaksAndBlockEnds };

// Whether "&amp;" is decoded before "&lt;", "&gt;", "&quot;" and "&#39;" (so "&amp;lt;" ends as "<")
// or after every other entity (so text escaped twice comes out escaped once).
enum class Ampersand { First, Last };

// Line breaks become line feeds, the other tags (from '<' to the first '>') go, "&nbsp;", "&amp;",
// "&lt;", "&gt;", "&quot;" and "&#39;" are decoded, and the ends are trimmed. The result is what the
// steps give when each is run over the whole text in turn: breaks, tags, then the entities.
QString plainText(const QString &html, Breaks breaks, Ampersand ampersand);

} // namespace HtmlText
