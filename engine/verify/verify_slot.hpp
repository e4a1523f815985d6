#pragma once

#include "jobs/scan_job.hpp"
#include "protocol/json.hpp"

#include <memory>
#include <string>

namespace dw::engine::verify {

// The job slot of the archive check, beside the rename workflow's: a scan
// that dates every file by its content alone and compares that with the date
// its present name carries. It reads and never writes. Used from the request
// thread only.
class VerifySlot {
public:
    VerifySlot() = default;
    ~VerifySlot();

    // Drops a check still running and starts a new one. The settings' naming
    // gives the names the check proposes and the date format it reads.
    void start(jobs::ScanSettings settings);

    // {phase, stage, detail}; once finished also {items, errors, scanned}.
    Json status();

    void cancel();

private:
    void collect();

    std::unique_ptr<jobs::ScanJob> job_;
    naming::NamingOptions naming_;
    std::string phase_ = "idle";
    Json items_ = Json::array();
    Json errors_ = Json::array();
    std::size_t scanned_ = 0;
};

// The process's slot.
VerifySlot& verifySlot();

// The flagged rows of a finished scan, in its order, as the application reads
// them: the check's concerns first, then the row's own.
Json flaggedItems(const std::vector<jobs::ScanRow>& rows, const naming::NamingOptions& naming);

} // namespace dw::engine::verify
