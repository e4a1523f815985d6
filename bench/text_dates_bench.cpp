// Text dates per megabyte: the date finder over plain text of many
// languages, with dates in a small share of its lines, as documents have them.
#include "dating/text_dates.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Letters and reports: prose in several languages, a date in one line of
// twenty, or none at all (the finder then also reads the text's two ends).
std::string proseText(std::size_t bytes, bool dated = true)
{
    static const char* lines[] = {
        "Thank you for your letter; we have looked into the matter and enclose the papers you asked for.\n",
        "Wir bedanken uns für Ihre Anfrage und senden Ihnen anbei die gewünschten Unterlagen zurück.\n",
        "Nous vous remercions de votre courrier et vous prions de trouver ci-joint les documents.\n",
        "Le agradecemos su carta y le enviamos adjuntos los documentos que nos solicitó ayer.\n",
        "Dziękujemy za przesłane dokumenty i prosimy o kontakt w razie pytań dotyczących umowy.\n",
    };
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i) {
        out += lines[i % (sizeof lines / sizeof *lines)];
        if (dated && i % 20 == 19)
            out += "Leeds, 4 May 2021\n";
    }
    return out;
}

// Invoices and statements: a figure or a date on every other line.
std::string sampleText(std::size_t bytes)
{
    static const char* lines[] = {
        "Thank you for your letter; we have looked into the matter and enclose the papers you asked for.\n",
        "Wir bedanken uns für Ihre Anfrage und senden Ihnen anbei die gewünschten Unterlagen zurück.\n",
        "Nous vous remercions de votre courrier et vous prions de trouver ci-joint les documents.\n",
        "Le agradecemos su carta y le enviamos adjuntos los documentos que nos solicitó ayer.\n",
        "Total 1,204.50 EUR incl. VAT 19% — account 55102877, sort code 30-92-15, ref INV-2021-0031\n",
        "Invoice date: 4 March 2021    Due date: 04/04/2021    Delivered 2021-03-02\n",
        "Warszawa, dnia 12 marca 2020 r.   Köln, 03.02.2021   Lyon, le 3 février 2021\n",
        "Dziękujemy za przesłane dokumenty i prosimy o kontakt w razie pytań dotyczących umowy.\n",
        "Благодарим вас за письмо и направляем запрошенные документы в приложении к этому ответу.\n",
        "Version 2.1.19 build 7730, page 3 of 12, room 3.14, call 650-650-6500 before 10:30.\n",
    };
    std::string out;
    for (std::size_t i = 0; out.size() < bytes; ++i)
        out += lines[i % (sizeof lines / sizeof *lines)];
    return out;
}

void findDates(benchmark::State& state, const std::string& text)
{
    dw::engine::dating::findDates("warm up 4 May 2021"); // the lexicon is built once, on first use
    std::size_t found = 0;
    for (auto _ : state) {
        const auto dates = dw::engine::dating::findDates(text);
        found = dates.size();
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    state.counters["dates"] = static_cast<double>(found);
}
void BM_FindDatesInProse(benchmark::State& state)
{
    findDates(state, proseText(1 << 20));
}
void BM_FindDatesInFigures(benchmark::State& state)
{
    findDates(state, sampleText(1 << 20));
}
void BM_FindDatesInUndatedProse(benchmark::State& state)
{
    findDates(state, proseText(1 << 20, false));
}
BENCHMARK(BM_FindDatesInProse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDatesInUndatedProse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindDatesInFigures)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
