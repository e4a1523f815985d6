#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dw::engine::outputs {

struct MailOptions {
    bool attachments = false;  // `extract_attachments`
    bool nestedAsEml = false;  // `save_nested_msg_as_eml`
    bool splitThreads = false; // `split_threads`
    std::string attTemplate;   // `att_template`; empty: "{date}", the separator, "{name}"
    std::string separator = " - ";
    std::string dateFormat = "yyyy-MM-dd";
    std::string fallbackDate; // "yyyy-MM-dd": the run's date of the file, for parts with no date of their own
};

// One file to be written out of an e-mail.
struct MailPiece {
    std::string name; // a safe bare name, before it is made free in its folder
    std::string bytes;
    std::string date;    // "yyyy-MM-dd" or empty
    std::string what;    // "attachment", "message" or "thread message"
    std::string ownName; // the attachment's own name less its extension, or the message's subject
};

// The files an e-mail (.eml, .emlx, .mbox or Outlook .msg) yields under the
// options: its attachments, the messages nested in it (as .eml), and the
// messages of a thread (a file holding several messages one after another, or
// a digest of them), each dated by its own Date header. Names are the
// attachment template filled in with the piece's date, its own name and its
// message's subject and sender, made safe; nothing for a file that is no mail.
std::vector<MailPiece> mailPieces(const std::filesystem::path& file, const MailOptions& options);

} // namespace dw::engine::outputs
