#pragma once

#include <string>
#include <string_view>

namespace dw::engine::naming {

// A subject or title without the reply and forward prefixes mail clients
// write before it, in their languages and however often they repeat
// ("RE: Fwd: AW[2]: Offer" is "Offer").
std::string withoutReplyPrefixes(std::string_view title);

// The first of a text's opening lines that reads like a title: words, short,
// no date, and not a line of an address or a letter's furniture (street,
// postcode and town, post box, telephone, e-mail or web address, a header
// label such as "From:", a salutation). A subject line gives its subject.
// Empty when none of the opening lines does.
std::string titleFromText(std::string_view text);

} // namespace dw::engine::naming
