#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The pango markup that the HTML and e-mail conversions typeset.
namespace dw::engine::pdf::markup {

// An HTML document as markup: headings, paragraphs, line breaks, lists,
// table rows (cells a tab apart), emphasis and code; scripts, styles, the
// head and pictures (their alternative text stays) left out. `utf8`: the
// bytes are UTF-8 whatever the document declares (an e-mail's decoded part).
std::string fromHtml(std::string_view html, bool utf8 = false);

// An e-mail: its header block (subject, from, to, cc, date), its text (the
// plain part, else the HTML one) and the names of its attachments. Throws
// PdfError when the file is not a message.
std::string fromEmail(const std::filesystem::path& eml);

// Plain text, escaped for markup.
std::string escaped(std::string_view text);

} // namespace dw::engine::pdf::markup
