/*
 * Typesets the report in one pass from top to bottom. reportPdf measures each block, asks Pages
 * for room, draws at the cursor and moves the cursor on; nothing is revisited once drawn. Pages
 * owns the cairo and pango objects, and cairo passes the finished PDF bytes to appendBytes, which
 * collects them in the string that is returned. Measuring and drawing must use the same width,
 * size and weight, or blocks would overlap.
 */
#include "outputs/report_pdf.hpp"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <stdexcept>

namespace dw::engine::outputs {

namespace {

constexpr double kWidth = 842, kHeight = 595; // A4 landscape, points
constexpr double kMargin = 40;
constexpr double kCellPad = 4;

// Cairo calls this with successive chunks of the file, so each is appended to the string behind
// `closure`.
cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The drawing surface with its cursor `y`, in points from the top of the page. One layout serves
// all text, so measure and draw both set it up afresh. The string given to the constructor must
// outlive the object, which writes to it until destroyed.
class Pages {
public:
    explicit Pages(std::string& out)
    {
        surface_ = cairo_pdf_surface_create_for_stream(appendBytes, &out, kWidth, kHeight);
        cr_ = cairo_create(surface_);
        layout_ = pango_cairo_create_layout(cr_);
        pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    }
    ~Pages()
    {
        g_object_unref(layout_);
        cairo_destroy(cr_);
        // Finishing the surface writes the rest of the PDF through appendBytes, so the bytes are
        // complete only after this.
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
    }

    // The height `text` takes in `width` at `size` points.
    double measure(const std::string& text, double width, double size, bool bold)
    {
        set(text, width, size, bold);
        int w = 0, h = 0;
        pango_layout_get_size(layout_, &w, &h);
        // Pango counts in units of 1/1024 point: 20480 is 20 points.
        return static_cast<double>(h) / PANGO_SCALE;
    }

    void draw(const std::string& text, double x, double y, double width, double size, bool bold)
    {
        set(text, width, size, bold);
        cairo_move_to(cr_, x, y);
        pango_cairo_show_layout(cr_, layout_);
    }

    // Room for `height` more points below y, else a new page.
    void need(double height)
    {
        // The usable page ends at 595 - 40 = 555. At y = 540 a block of 20 would reach 560 and
        // starts a new page. At the top margin no break is made, since a block taller than a page
        // would gain nothing but a blank one.
        if (y + height > kHeight - kMargin && y > kMargin) {
            cairo_show_page(cr_);
            y = kMargin;
        }
    }

    void line(double x0, double y0, double x1, double y1)
    {
        cairo_set_line_width(cr_, 0.5);
        cairo_set_source_rgb(cr_, 0.55, 0.55, 0.55);
        cairo_move_to(cr_, x0, y0);
        cairo_line_to(cr_, x1, y1);
        cairo_stroke(cr_);
        // Back to black, because text is drawn in the current source colour.
        cairo_set_source_rgb(cr_, 0, 0, 0);
    }

    // Cairo's error status sticks to the context, so one check at the end covers every earlier
    // call.
    bool ok() { return cairo_status(cr_) == CAIRO_STATUS_SUCCESS; }

    double y = kMargin;

private:
    void set(const std::string& text, double width, double size, bool bold)
    {
        PangoFontDescription* font = pango_font_description_from_string("Sans");
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout_, font);
        pango_font_description_free(font);
        pango_layout_set_width(layout_, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_text(layout_, text.c_str(), static_cast<int>(text.size()));
    }

    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
    PangoLayout* layout_ = nullptr;
};

// Column widths in proportion to the longest text of each (header
// included), none narrower than a share of the page.
std::vector<double> columnWidths(const ReportSection& s, double total)
{
    std::vector<double> longest(s.header.size(), 1);
    const auto take = [&](const Row& row) {
        // Lengths are in bytes and capped at 60, so one very long cell cannot squeeze out the
        // other columns.
        for (std::size_t i = 0; i < row.size() && i < longest.size(); ++i)
            longest[i] = std::max(longest[i], std::min<double>(static_cast<double>(row[i].size()), 60));
    };
    take(s.header);
    for (const Row& r : s.rows)
        take(r);
    double sum = 0;
    // Raises each length to at least 8 and stores it while summing. Longest texts of 4 and 100
    // count as 8 and 60, so a width of 762 splits into about 90 and 672.
    for (double& l : longest)
        sum += (l = std::max(l, 8.0));
    std::vector<double> widths;
    for (double l : longest)
        widths.push_back(total * l / sum);
    return widths;
}

} // namespace

std::string reportPdf(std::string_view title, const std::vector<std::string>& summary,
                      const std::vector<ReportSection>& sections)
{
    std::string out;
    {
        // The inner scope ends before `out` is returned, so the destructor has finished the PDF by
        // then.
        Pages pages(out);
        const double width = kWidth - 2 * kMargin;
        const std::string heading(title);
        pages.draw(heading, kMargin, pages.y, width, 18, true);
        pages.y += pages.measure(heading, width, 18, true) + 8;
        for (const auto& line : summary) {
            const double h = pages.measure(line, width, 10, false);
            pages.need(h);
            pages.draw(line, kMargin, pages.y, width, 10, false);
            pages.y += h + 2;
        }
        for (const ReportSection& s : sections) {
            pages.y += 12;
            const double th = pages.measure(s.title, width, 13, true);
            // The extra 40 points keep a title from standing alone at the foot of a page.
            pages.need(th + 40);
            pages.draw(s.title, kMargin, pages.y, width, 13, true);
            pages.y += th + 6;
            if (s.header.empty()) {
                for (const Row& r : s.rows) {
                    const std::string text = r.empty() ? std::string() : r.front();
                    const double h = pages.measure(text, width, 9, false);
                    pages.need(h);
                    pages.draw(text, kMargin, pages.y, width, 9, false);
                    pages.y += h + 2;
                }
                continue;
            }
            const auto widths = columnWidths(s, width);
            // The tallest wrapped cell sets the row's height, plus padding above and below. Rows
            // shorter than the header are filled up with empty cells.
            const auto rowHeight = [&](const Row& r, bool bold) {
                double h = 0;
                for (std::size_t i = 0; i < widths.size(); ++i)
                    h = std::max(h,
                                 pages.measure(i < r.size() ? r[i] : std::string(), widths[i] - 2 * kCellPad, 8, bold));
                return h + 2 * kCellPad;
            };
            const auto drawRow = [&](const Row& r, bool bold) {
                const double h = rowHeight(r, bold);
                double x = kMargin;
                for (std::size_t i = 0; i < widths.size(); ++i) {
                    pages.draw(i < r.size() ? r[i] : std::string(), x + kCellPad, pages.y + kCellPad,
                               widths[i] - 2 * kCellPad, 8, bold);
                    x += widths[i];
                }
                pages.y += h;
                pages.line(kMargin, pages.y, kMargin + width, pages.y);
            };
            const double headerHeight = rowHeight(s.header, true);
            pages.need(headerHeight);
            drawRow(s.header, true);
            for (const Row& r : s.rows) {
                // `need` reports no page break, but y only moves back when one happened: from 540,
                // say, to 40.
                const double before = pages.y;
                pages.need(rowHeight(r, false));
                if (pages.y < before)
                    drawRow(s.header, true); // a new page repeats the header
                drawRow(r, false);
            }
        }
        if (!pages.ok())
            throw std::runtime_error("Cannot typeset the report.");
    }
    return out;
}

} // namespace dw::engine::outputs
