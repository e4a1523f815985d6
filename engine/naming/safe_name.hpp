#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace dw::engine::naming {

inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::size_t kMaxExtensionBytes = 32; // of a new name

// A value made fit to stand in a file name: "/" becomes "-", NUL and other
// control characters become blanks, broken UTF-8 becomes "_", runs of blanks
// shrink to one and the ends are trimmed.
std::string safeText(std::string_view text);

// The longest prefix of `text` of at most `bytes` bytes that ends on a
// character boundary.
std::string_view utf8Prefix(std::string_view text, std::size_t bytes);

// A whole file name from a stem and an extension (with its dot, or empty):
// made safe, without leading dots or blanks, at most 255 bytes (the stem is
// shortened, the extension kept), never empty, ".", or "..". `fallbackStem`
// stands in for a stem that comes out empty. The extension is cut to 32 bytes
// unless `cutExtension` is false (a name left as it is keeps its own).
std::string finishName(std::string_view stem, std::string_view ext, std::string_view fallbackStem,
                       bool cutExtension = true);

// "stem (n).ext", shortened to stay within 255 bytes: the stem first, and an
// extension too long to leave room for the number and some of the stem.
std::string numberedName(std::string_view name, int n);

// The name itself when `taken` says it is free, else the first free numbered
// form (2, 3, …).
std::string freeName(const std::string& name, const std::function<bool(const std::string&)>& taken);

// Splits "a.b.pdf" into "a.b" and ".pdf"; a leading dot alone is no extension.
std::pair<std::string, std::string> splitExtension(std::string_view name);

} // namespace dw::engine::naming
