#pragma once

#include "files/run.hpp"
#include "protocol/json.hpp"

#include <memory>

namespace dw::engine::pdf {
class OfficePool;
}

namespace dw::engine::jobs {

// The PDF a task asks for, made beside each file a run placed: conversion,
// metadata page, PDF metadata and the toolkit (flatten and lock, watermark,
// certification, PDF/A, size limit, merge with page numbers, password).
// None when the options ask for no PDF output. `userPassword` is handed over
// by the request and is kept in memory only.
std::shared_ptr<files::OutputStep> pdfOutputs(const Json& options, std::string userPassword,
                                              std::shared_ptr<pdf::OfficePool> office = {});

} // namespace dw::engine::jobs
